#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types/VideoFrame.h"
#include "platform/views/View.h"

namespace velmora::platform {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellStyle { Default, Subtitle };
enum class TableViewCellEditingStyle { None, Delete };
enum class TableViewRowAnimation { None, Fade };
enum class TableViewScrollPosition { None, Top };

struct CellLabel {
    std::string text;  // UTF-8
    float fontSize = 18;
    Colour textColour = Colour::Black();
};

// A cell's picture, drawn at its own size in points times scale, scaled about its centre
// (the layer's transform), with its corners rounded to cornerRadius before scaling.
struct CellImageView {
    std::shared_ptr<const VideoFrame> image;
    float cornerRadius = 0;
    float borderWidth = 0;
    Colour borderColour = Colour::Clear();
    Colour backgroundColour = Colour::Clear();
    float scale = 1;
};

// What one row shows; the data source makes one each time the row is drawn.
struct TableViewCell {
    TableViewCellStyle style = TableViewCellStyle::Default;
    CellLabel textLabel;
    // Shown under the title in the subtitle style only.
    CellLabel detailTextLabel{{}, 14, {128, 128, 128, 255}};
    CellImageView imageView;
    bool shouldIndentWhileEditing = true;
};

// Answers what the table shows. Main thread; called while the table lays out, draws and
// handles touches, never after the table has been told to forget its data source.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& table) = 0;
    virtual int tableViewNumberOfRowsInSection(TableView& table, int section) = 0;
    virtual TableViewCell tableViewCellForRowAtIndexPath(TableView& table, IndexPath path) = 0;
    virtual bool tableViewCanEditRowAtIndexPath(TableView& table, IndexPath path) = 0;
    // The user confirmed the editing of a row (the Delete button, or the Delete key on a
    // selected row); the data source changes its data and tells the table.
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table,
                                                              TableViewCellEditingStyle style,
                                                              IndexPath path) = 0;
};

class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    virtual float tableViewHeightForRowAtIndexPath(TableView& table, IndexPath path) = 0;
    // After a tap has selected the row.
    virtual void tableViewDidSelectRowAtIndexPath(TableView& table, IndexPath path) = 0;
    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& table,
                                                                             IndexPath path) = 0;
};

// A scrolling list of rows in sections. Grouped: each section a white rounded group on a
// grey ground. A tap selects a row (highlighted); a vertical drag or the wheel scrolls; a
// drag to the left on a row that can be deleted shows a red "Delete" button, which
// commits the delete; the Delete key does the same for the selected row. Deleted rows
// fade out while the rows below close the gap. Row counts and heights are asked for once
// and kept until ReloadData or a deletion; cells are asked for every time a row is drawn.
// The data source and delegate are not owned and must outlive the table's use, or be set
// to nullptr first. Main thread only.
class TableView final : public View {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFadeDuration{300};
    static constexpr float kDeleteButtonWidth = 64;
    static constexpr float kWheelStep = 40;

    TableView(Rect frame, TableViewStyle style);

    TableViewStyle Style() const { return style_; }
    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* delegate = nullptr;
    // Where the fading of deleted rows takes its time from.
    Clock clock = [] { return std::chrono::steady_clock::now(); };

    // Forgets the counts and heights; they are asked for again when next needed.
    void ReloadData();
    int NumberOfSections() const;
    int NumberOfRowsInSection(int section) const;

    // The data source has removed these rows from its data: they leave the table, with
    // Fade fading out. A data source whose counts do not match is read again whole.
    void DeleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation);
    // A row that does not exist clears the selection.
    void SelectRowAtIndexPath(std::optional<IndexPath> path, bool animated,
                              TableViewScrollPosition position);
    std::optional<IndexPath> IndexPathForSelectedRow() const { return selected_; }
    // The row whose "Delete" button is shown, if any.
    std::optional<IndexPath> RowShowingDeleteButton() const { return confirming_; }
    // Rows still fading out.
    std::size_t VanishingRows() const;

    // Scrolling, in points from the top of the content; clamped to the content.
    float ContentOffset() const { return offset_; }
    void SetContentOffset(float y);
    float ContentHeight() const;

    // In the table's own coordinates, scrolled; none for a row that does not exist.
    std::optional<Rect> RectForRowAtIndexPath(IndexPath path) const;
    // The row under p (the table's own coordinates); none off the rows.
    std::optional<IndexPath> IndexPathForRowAtPoint(Point p) const;
    // The shown "Delete" button, in the table's own coordinates.
    std::optional<Rect> DeleteButtonRect() const;

    bool TakesTouches() const override { return true; }
    void TouchBegan(ViewTree& tree, Point p) override;
    void TouchMoved(ViewTree& tree, Point p) override;
    void TouchEnded(ViewTree& tree, Point p, bool inside) override;
    bool KeyPressed(ViewTree& tree, EditKey key) override;
    // Scrolls by kWheelStep points a notch.
    bool Wheel(float notches) override;
    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    struct Layout {
        std::vector<std::vector<float>> heights;  // per section, per row
    };
    struct Vanishing {
        IndexPath path;  // where it stood, in the rows that remain
        float height = 0;
        TableViewCell cell;
        std::chrono::steady_clock::time_point start;
    };
    enum class Gesture { None, Undecided, Scroll, Swipe, DeleteButton, Dismiss };

    const Layout& Loaded() const;
    float Margin() const;
    // 0 when the vanishing row has faded, 1 when it has just begun.
    float Remaining(const Vanishing& row) const;
    void DropFaded() const;
    // Walks the rows and the vanishing rows top to bottom, giving each its rect in
    // content coordinates (not scrolled).
    void ForEachRow(const std::function<void(IndexPath, Rect)>& row,
                    const std::function<void(const Vanishing&, Rect)>& vanishing) const;
    std::vector<Rect> SectionRects() const;
    bool CanDelete(IndexPath path);
    void CommitDelete(IndexPath path);
    struct RowLook {
        bool selected = false;
        bool first = false;  // of its section
        bool last = false;
        bool showsDeleteButton = false;
    };
    void DrawCell(Canvas& canvas, const TableViewCell& cell, Rect row, RowLook look) const;

    TableViewStyle style_;
    mutable std::optional<Layout> layout_;
    mutable std::vector<Vanishing> vanishing_;
    // The cells of the last drawing, which a deleted row fades out with.
    mutable std::vector<std::pair<IndexPath, TableViewCell>> shownCells_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> confirming_;
    float offset_ = 0;

    Gesture gesture_ = Gesture::None;
    Point touchStart_;
    float offsetAtStart_ = 0;
    std::optional<IndexPath> touchedRow_;
};

}  // namespace velmora::platform
