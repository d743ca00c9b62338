/*
 * Lays out, scrolls, edits and paints a list of rows grouped in sections. Row counts and heights
 * are read once from the data source and delegate into a cached layout, and one walk over that
 * layout gives the rectangles used for measuring, hit testing and drawing alike. Touches become a
 * tap, scroll or swipe, and a confirmed delete goes to the data source, which answers by calling
 * DeleteRowsAtIndexPaths. Deleted rows stay in the walk with shrinking heights until they have
 * faded, using the cells kept from the last drawing.
 */
#include "platform/views/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/views/Canvas.h"
#include "platform/views/ViewTree.h"

namespace velmora::platform {
namespace {

constexpr Colour kGroundColour{197, 204, 212, 255};
constexpr Colour kCellColour = Colour::White();
constexpr Colour kGroupBorderColour{171, 171, 171, 255};
constexpr Colour kSeparatorColour{224, 224, 224, 255};
constexpr Colour kSelectedColour{4, 118, 232, 255};
constexpr Colour kDeleteColour{204, 20, 20, 255};
constexpr Colour kDeleteBorderColour{120, 0, 0, 255};
constexpr float kGroupRadius = 10;
constexpr float kGroupPadding = 10;  // above the first section, below the last, between them
constexpr float kCellPadding = 10;
constexpr float kTouchSlop = 8;       // a touch that moves less is a tap
constexpr float kSwipeDistance = 24;  // a drag this far left shows the Delete button
constexpr float kLineSpacing = 1.25f;

Colour WithAlpha(Colour c, float alpha) {
    // Scales the alpha the colour already has: 0.5 on 255 gives 127.5, rounded to 128.
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * c.a));
    return c;
}

}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : View(frame), style_(style) {
    backgroundColour = style == TableViewStyle::Grouped ? kGroundColour : kCellColour;
}

void TableView::ReloadData() {
    // The selection, the Delete button and the fading rows all refer to rows by index, which means
    // nothing once the rows may have changed, so they go with the layout.
    layout_.reset();
    vanishing_.clear();
    selected_.reset();
    confirming_.reset();
    // Clamping measures the content, which loads the layout again at once. The data source must
    // therefore be ready to answer when ReloadData is called.
    SetContentOffset(offset_);
}

const TableView::Layout& TableView::Loaded() const {
    if (layout_) {
        return *layout_;
    }
    // The data source and delegate take a non-const table, while loading happens lazily inside
    // const queries.
    auto* self = const_cast<TableView*>(this);
    Layout layout;
    // Without a data source an empty layout is cached, so one set later goes unasked until the
    // layout is dropped, as ReloadData does.
    int sections = dataSource ? std::max(0, dataSource->numberOfSectionsInTableView(*self)) : 0;
    for (int s = 0; s < sections; ++s) {
        int rows = std::max(0, dataSource->tableViewNumberOfRowsInSection(*self, s));
        std::vector<float> heights;
        for (int r = 0; r < rows; ++r) {
            // Rows are 44 points high without a delegate. The delegate must not ask the table for
            // counts or rectangles here: layout_ is still empty, so Loaded() would start over
            // without end.
            float height =
                delegate ? delegate->tableViewHeightForRowAtIndexPath(*self, {s, r}) : 44;
            heights.push_back(std::max(0.0f, height));
        }
        layout.heights.push_back(std::move(heights));
    }
    layout_ = std::move(layout);
    return *layout_;
}

int TableView::NumberOfSections() const {
    return static_cast<int>(Loaded().heights.size());
}

int TableView::NumberOfRowsInSection(int section) const {
    const auto& heights = Loaded().heights;
    if (section < 0 || section >= static_cast<int>(heights.size())) {
        return 0;
    }
    return static_cast<int>(heights[static_cast<std::size_t>(section)].size());
}

float TableView::Margin() const {
    if (style_ == TableViewStyle::Plain) {
        return 0;
    }
    // Wide grouped tables stand their groups further in, as the platform does.
    return frame.width >= 600 ? 45 : 10;
}

float TableView::Remaining(const Vanishing& row) const {
    auto elapsed = std::chrono::duration<float>(clock() - row.start).count();
    // Falls linearly from 1 to 0 over the fade: 75 ms into 300 ms gives 0.75. The clamp holds it
    // at 0 once the time is up.
    return std::clamp(1.0f - elapsed / std::chrono::duration<float>(kFadeDuration).count(), 0.0f,
                      1.0f);
}

void TableView::DropFaded() const {
    std::erase_if(vanishing_, [this](const Vanishing& row) { return Remaining(row) <= 0; });
}

std::size_t TableView::VanishingRows() const {
    DropFaded();
    return vanishing_.size();
}

// Either callback may be null; its rows still take up their height, so positions do not depend on
// who asks. Two grouped sections of one 44-point row each put their rows at y = 10 and y = 64: the
// first ends at 54 and the gap adds 10.
void TableView::ForEachRow(const std::function<void(IndexPath, Rect)>& row,
                           const std::function<void(const Vanishing&, Rect)>& vanishing) const {
    const auto& heights = Loaded().heights;
    const float x = Margin();
    const float width = std::max(0.0f, frame.width - 2 * x);
    const float gap = style_ == TableViewStyle::Grouped ? kGroupPadding : 0;
    float y = gap;
    // Places the fading rows that stood just before the given index. Each pushes y down by what is
    // left of its height, which is how the rows below close the gap gradually.
    auto vanishingAt = [&](IndexPath at) {
        for (const auto& v : vanishing_) {
            if (v.path == at) {
                float height = v.height * Remaining(v);
                if (vanishing) {
                    vanishing(v, {x, y, width, height});
                }
                y += height;
            }
        }
    };
    for (int s = 0; s < static_cast<int>(heights.size()); ++s) {
        const auto& rows = heights[static_cast<std::size_t>(s)];
        // Goes one past the last row, because a row deleted from the end has that index: removing
        // row 2 of three leaves rows 0 and 1 and a fading row at 2.
        for (int r = 0; r <= static_cast<int>(rows.size()); ++r) {
            vanishingAt({s, r});
            if (r < static_cast<int>(rows.size())) {
                float height = rows[static_cast<std::size_t>(r)];
                if (row) {
                    row({s, r}, {x, y, width, height});
                }
                y += height;
            }
        }
        y += gap;
    }
}

std::vector<Rect> TableView::SectionRects() const {
    // Fading rows count towards a section's rectangle, so its background shrinks along with them
    // and lasts until the last one is gone. Sections without visible height are left out, so the
    // result can be shorter than the section list and its positions are not section numbers.
    std::vector<Rect> sections(Loaded().heights.size());
    std::vector<bool> started(sections.size(), false);
    auto extend = [&](int section, Rect r) {
        if (r.height <= 0) {
            return;
        }
        auto i = static_cast<std::size_t>(section);
        if (!started[i]) {
            sections[i] = r;
            started[i] = true;
        } else {
            // Rows arrive top to bottom, so only the bottom edge has to move.
            sections[i].height = r.y + r.height - sections[i].y;
        }
    };
    ForEachRow([&](IndexPath p, Rect r) { extend(p.section, r); },
               [&](const Vanishing& v, Rect r) { extend(v.path.section, r); });
    std::vector<Rect> shown;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (started[i]) {
            shown.push_back(sections[i]);
        }
    }
    return shown;
}

float TableView::ContentHeight() const {
    float bottom = 0;
    // The last rectangle visited is the lowest one, so its bottom is kept. With no rows it stays 0
    // and no padding is added below.
    ForEachRow([&](IndexPath, Rect r) { bottom = r.y + r.height; },
               [&](const Vanishing&, Rect r) { bottom = r.y + r.height; });
    if (bottom > 0 && style_ == TableViewStyle::Grouped) {
        bottom += kGroupPadding;
    }
    return bottom;
}

void TableView::SetContentOffset(float y) {
    // Content of 500 points in a 480-point frame scrolls at most 20; content shorter than the
    // frame stays at 0.
    float most = std::max(0.0f, ContentHeight() - frame.height);
    offset_ = std::clamp(y, 0.0f, most);
}

std::optional<Rect> TableView::RectForRowAtIndexPath(IndexPath path) const {
    std::optional<Rect> found;
    ForEachRow(
        [&](IndexPath p, Rect r) {
            if (p == path) {
                // The walk gives content coordinates; taking the offset away turns them into the
                // table's own.
                found = r.Offset(0, -offset_);
            }
        },
        nullptr);
    return found;
}

std::optional<IndexPath> TableView::IndexPathForRowAtPoint(Point p) const {
    std::optional<IndexPath> found;
    // The reverse step: the point is moved into content coordinates. Fading rows are not searched,
    // so a touch on one finds nothing.
    Point content{p.x, p.y + offset_};
    ForEachRow(
        [&](IndexPath path, Rect r) {
            if (r.Contains(content)) {
                found = path;
            }
        },
        nullptr);
    return found;
}

std::optional<Rect> TableView::DeleteButtonRect() const {
    if (!confirming_) {
        return std::nullopt;
    }
    auto row = RectForRowAtIndexPath(*confirming_);
    if (!row) {
        return std::nullopt;
    }
    // A quarter of the height caps the inset on low rows: 44 points gives 7 and a 30-point button,
    // 20 points gives 5 and a 10-point one.
    float inset = std::min(7.0f, row->height / 4);
    return Rect{row->x + row->width - kCellPadding - kDeleteButtonWidth, row->y + inset,
                kDeleteButtonWidth, row->height - 2 * inset};
}

// Only changes the selection and perhaps the offset; the delegate is not told, as that is left to
// TouchEnded.
void TableView::SelectRowAtIndexPath(std::optional<IndexPath> path, bool /*animated*/,
                                     TableViewScrollPosition position) {
    if (!path || path->row < 0 || path->row >= NumberOfRowsInSection(path->section)) {
        selected_.reset();
        return;
    }
    selected_ = path;
    if (position == TableViewScrollPosition::Top) {
        if (auto row = RectForRowAtIndexPath(*path)) {
            // The rectangle is already scrolled, so the offset is added back: at offset 100 a row
            // seen at y = 64 goes to 164. Near the end the clamp may leave the row below the top.
            SetContentOffset(offset_ + row->y);
        }
    }
}

bool TableView::CanDelete(IndexPath path) {
    // The data source can refuse first; the delegate is asked only about rows it allows.
    if (!dataSource || !dataSource->tableViewCanEditRowAtIndexPath(*this, path)) {
        return false;
    }
    // Without a delegate an editable row is deleted, as the platform does.
    return !delegate || delegate->tableViewEditingStyleForRowAtIndexPath(*this, path) ==
                            TableViewCellEditingStyle::Delete;
}

// Removes no row itself: the row stays until the data source calls DeleteRowsAtIndexPaths or
// ReloadData. The path is taken by value because callers pass the contents of confirming_, which
// is cleared here before the call out.
void TableView::CommitDelete(IndexPath path) {
    confirming_.reset();
    if (dataSource) {
        dataSource->tableViewCommitEditingStyleForRowAtIndexPath(
            *this, TableViewCellEditingStyle::Delete, path);
    }
}

void TableView::DeleteRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                       TableViewRowAnimation animation) {
    // Makes sure layout_ holds a value before it is dereferenced below.
    Loaded();
    auto& heights = layout_->heights;
    // Highest rows first, so the lower indexes stay valid while rows go.
    std::vector<IndexPath> going;
    for (IndexPath p : paths) {
        // Paths outside the table are ignored, and so are repeats, since a second erase at the
        // same index would take the row that moved up into it.
        if (p.section >= 0 && p.section < static_cast<int>(heights.size()) && p.row >= 0 &&
            p.row < static_cast<int>(heights[static_cast<std::size_t>(p.section)].size()) &&
            std::find(going.begin(), going.end(), p) == going.end()) {
            going.push_back(p);
        }
    }
    std::sort(going.begin(), going.end(), [](IndexPath a, IndexPath b) {
        return a.section != b.section ? a.section > b.section : a.row > b.row;
    });
    DropFaded();
    const auto now = clock();
    for (IndexPath p : going) {
        auto& rows = heights[static_cast<std::size_t>(p.section)];
        float height = rows[static_cast<std::size_t>(p.row)];
        rows.erase(rows.begin() + p.row);
        // Rows fading further down the section move up one index with their neighbours: one at 4
        // goes to 3 when row 1 is deleted.
        for (auto& v : vanishing_) {
            if (v.path.section == p.section && v.path.row > p.row) {
                --v.path.row;
            }
        }
        // The selection stays on the same row of data: with row 5 selected, deleting rows 2 and 3
        // moves it to 4 and then to 3.
        if (selected_ && selected_->section == p.section) {
            if (selected_->row == p.row) {
                selected_.reset();
            } else if (selected_->row > p.row) {
                --selected_->row;
            }
        }
        // The kept cells carry the indexes from before the deletion. Going from the highest row
        // down, p is still such an index, so the two can be compared. A row that was not drawn
        // last time has no cell to fade and goes at once.
        auto shown = std::find_if(shownCells_.begin(), shownCells_.end(),
                                  [p](const auto& cell) { return cell.first == p; });
        if (animation == TableViewRowAnimation::Fade && shown != shownCells_.end()) {
            vanishing_.push_back({p, height, shown->second, now});
        }
    }
    // Their indexes are out of date now; the next drawing fills the list again.
    shownCells_.clear();
    confirming_.reset();
    // The data must now have as many rows as the table kept; if not, read it all again.
    bool agrees = dataSource && dataSource->numberOfSectionsInTableView(*this) ==
                                    static_cast<int>(heights.size());
    for (int s = 0; agrees && s < static_cast<int>(heights.size()); ++s) {
        agrees = dataSource->tableViewNumberOfRowsInSection(*this, s) ==
                 static_cast<int>(heights[static_cast<std::size_t>(s)].size());
    }
    if (!agrees) {
        // Reading everything again also drops the selection and the fades just started.
        ReloadData();
    }
    SetContentOffset(offset_);
}

void TableView::TouchBegan(ViewTree&, Point p) {
    touchStart_ = p;
    // Scrolling is measured from this offset and the touch's start, not from the previous move.
    offsetAtStart_ = offset_;
    touchedRow_.reset();
    if (confirming_) {
        auto button = DeleteButtonRect();
        if (button && button->Contains(p)) {
            gesture_ = Gesture::DeleteButton;
        } else {
            // A touch anywhere else only takes the Delete button away.
            confirming_.reset();
            // Neither TouchMoved nor TouchEnded acts on Dismiss, so this touch cannot also scroll
            // or select a row.
            gesture_ = Gesture::Dismiss;
        }
        return;
    }
    gesture_ = Gesture::Undecided;
    touchedRow_ = IndexPathForRowAtPoint(p);
}

void TableView::TouchMoved(ViewTree&, Point p) {
    float dx = p.x - touchStart_.x;
    float dy = p.y - touchStart_.y;
    // The gesture is settled once, when the touch first leaves the slop: a move of (-12, 5) is
    // sideways, (3, -20) is a scroll. Later changes of direction do not alter it.
    if (gesture_ == Gesture::Undecided && std::max(std::abs(dx), std::abs(dy)) > kTouchSlop) {
        if (std::abs(dx) > std::abs(dy)) {
            gesture_ =
                dx < 0 && touchedRow_ && CanDelete(*touchedRow_) ? Gesture::Swipe : Gesture::None;
        } else {
            gesture_ = Gesture::Scroll;
        }
    }
    if (gesture_ == Gesture::Scroll) {
        // Dragging up 20 points from offset 100 gives dy = -20 and offset 120.
        SetContentOffset(offsetAtStart_ - dy);
    } else if (gesture_ == Gesture::Swipe && dx <= -kSwipeDistance) {
        confirming_ = touchedRow_;
        // Ends the gesture, so lifting the finger neither selects the row nor presses the button
        // that has just appeared.
        gesture_ = Gesture::None;
    }
}

void TableView::TouchEnded(ViewTree&, Point p, bool inside) {
    Gesture gesture = gesture_;
    // Cleared before any callback runs, and also when the touch ends outside.
    gesture_ = Gesture::None;
    if (!inside) {
        return;
    }
    if (gesture == Gesture::DeleteButton) {
        auto button = DeleteButtonRect();
        if (confirming_ && button && button->Contains(p)) {
            CommitDelete(*confirming_);
        }
    } else if (gesture == Gesture::Undecided && touchedRow_ &&
               IndexPathForRowAtPoint(p) == touchedRow_) {
        // Selected before the delegate is told, so the delegate can read the new selection or
        // clear it.
        SelectRowAtIndexPath(touchedRow_, false, TableViewScrollPosition::None);
        if (delegate) {
            delegate->tableViewDidSelectRowAtIndexPath(*this, *touchedRow_);
        }
    }
}

bool TableView::KeyPressed(ViewTree&, EditKey key) {
    // False leaves the key unhandled when there is no selected row or it may not be deleted.
    // Unlike a swipe, the key commits without showing the button first.
    if (key != EditKey::Delete || !selected_ || !CanDelete(*selected_)) {
        return false;
    }
    CommitDelete(*selected_);
    return true;
}

bool TableView::Wheel(float notches) {
    // Positive notches move towards the top: one notch at offset 100 gives 60.
    SetContentOffset(offset_ - notches * kWheelStep);
    return true;
}

void TableView::DrawCell(Canvas& canvas, const TableViewCell& cell, Rect row, RowLook look) const {
    const bool first = look.first;
    const bool last = look.last;
    const bool selected = look.selected;
    if (selected) {
        // The highlight follows the group's rounded corners on its first and last rows.
        float radius = style_ == TableViewStyle::Grouped && (first || last) ? kGroupRadius : 0;
        canvas.FillRect(row, kSelectedColour, radius);
        // The fill above rounds all four corners, so the half facing the neighbouring row is
        // filled again with square ones: the lower half for a first row, the upper half for a
        // last. A row that is both keeps its full rounding.
        if (radius > 0 && !(first && last)) {
            float half = row.height / 2;
            canvas.FillRect({row.x, first ? row.y + half : row.y, row.width, half}, kSelectedColour,
                            0);
        }
    }
    float x = row.x + kCellPadding;
    const CellImageView& image = cell.imageView;
    if (image.image && image.image->IsWhole()) {
        // The picture's pixels are points; the scale shrinks it about its centre.
        float width = static_cast<float>(image.image->width) * image.scale;
        float height = static_cast<float>(image.image->height) * image.scale;
        Rect at{x, row.y + (row.height - height) / 2, width, height};
        float radius = image.cornerRadius * image.scale;
        if (!image.backgroundColour.IsClear()) {
            canvas.FillRect(at, image.backgroundColour, radius);
        }
        canvas.DrawImage(at, image.image.get(), image.image, radius);
        if (image.borderWidth > 0 && !image.borderColour.IsClear()) {
            canvas.StrokeRect(at, image.borderColour, image.borderWidth * image.scale, radius);
        }
        x += width + kCellPadding;
    }
    float right = row.x + row.width - kCellPadding;
    if (look.showsDeleteButton) {
        // Keeps the text clear of the button: in a row 320 wide starting at 0, the right limit
        // goes from 310 to 236.
        right -= kDeleteButtonWidth + kCellPadding;
    }
    // A wide picture or a narrow row can push x past the right limit; the width then becomes 0.
    Rect box{x, row.y, std::max(0.0f, right - x), row.height};
    Colour titleColour = selected ? Colour::White() : cell.textLabel.textColour;
    if (cell.style == TableViewCellStyle::Subtitle && !cell.detailTextLabel.text.empty()) {
        float titleHeight = cell.textLabel.fontSize * kLineSpacing;
        float detailHeight = cell.detailTextLabel.fontSize * kLineSpacing;
        // Centres the two lines as one block: sizes 18 and 14 take 22.5 + 17.5 = 40 points, so in
        // a 44-point row the title starts 2 below the top. An empty detail text falls through to
        // the single centred line instead.
        float top = row.y + (row.height - titleHeight - detailHeight) / 2;
        canvas.DrawText({box.x, top, box.width, titleHeight}, cell.textLabel.text,
                        cell.textLabel.fontSize, titleColour, TextAlign::Left,
                        VerticalAlign::Middle, {});
        canvas.DrawText({box.x, top + titleHeight, box.width, detailHeight},
                        cell.detailTextLabel.text, cell.detailTextLabel.fontSize,
                        selected ? Colour::White() : cell.detailTextLabel.textColour,
                        TextAlign::Left, VerticalAlign::Middle, {});
    } else {
        canvas.DrawText(box, cell.textLabel.text, cell.textLabel.fontSize, titleColour,
                        TextAlign::Left, VerticalAlign::Middle, {});
    }
}

void TableView::Draw(Canvas& canvas, Rect rect) const {
    View::Draw(canvas, rect);
    DropFaded();
    auto* self = const_cast<TableView*>(this);
    canvas.PushClip(rect);
    const float dx = rect.x;
    const float dy = rect.y - offset_;
    // Rows that merely touch an edge are left out, so the data source makes cells only for rows
    // that show.
    auto visible = [&](Rect r) { return r.y + r.height > offset_ && r.y < offset_ + frame.height; };
    const bool grouped = style_ == TableViewStyle::Grouped;
    const std::vector<Rect> sections = grouped ? SectionRects() : std::vector<Rect>{};
    for (Rect section : sections) {
        // In the grouped style this white ground shows through the cells, which paint no ground of
        // their own and so leave the rounded corners intact.
        canvas.FillRect(section.Offset(dx, dy), kCellColour, kGroupRadius);
    }
    // Fading rows go first, so the rows closing the gap slide over them.
    ForEachRow(nullptr, [&](const Vanishing& v, Rect r) {
        if (!visible(r)) {
            return;
        }
        Rect at = r.Offset(dx, dy);
        canvas.PushClip(at);
        // The cell keeps its full height with its bottom on the shrinking rectangle's bottom, and
        // the clip cuts off the top. Halfway through, a 44-point row shows only its lower 22
        // points.
        Rect full{at.x, at.y + at.height - v.height, at.width, v.height};
        DrawCell(canvas, v.cell, full, {});
        // White laid over the cell does the fading, growing more opaque as the remaining share
        // falls.
        canvas.FillRect(at, WithAlpha(kCellColour, 1 - Remaining(v)), 0);
        canvas.PopClip();
    });
    shownCells_.clear();
    ForEachRow(
        [&](IndexPath path, Rect r) {
            if (!visible(r) || !dataSource) {
                return;
            }
            Rect at = r.Offset(dx, dy);
            TableViewCell cell = dataSource->tableViewCellForRowAtIndexPath(*self, path);
            // First and last go by the rows that remain, so the rounded highlight moves to a new
            // end row as soon as the old one is deleted.
            RowLook look{selected_ == path, path.row == 0,
                         path.row == NumberOfRowsInSection(path.section) - 1, confirming_ == path};
            if (!grouped) {
                canvas.FillRect(at, kCellColour, 0);
            }
            DrawCell(canvas, cell, at, look);
            // The line belongs to the top of the lower row, so a section has none above its first
            // row.
            if (!look.first) {
                canvas.FillRect({at.x, at.y, at.width, 1}, kSeparatorColour, 0);
            }
            // Kept so that a deletion before the next drawing has something to fade out.
            shownCells_.emplace_back(path, std::move(cell));
        },
        nullptr);
    for (Rect section : sections) {
        // Borders come after the cells, or a selected row's highlight would cover them.
        canvas.StrokeRect(section.Offset(dx, dy), kGroupBorderColour, 1, kGroupRadius);
    }
    // Drawn last to lie over its row. The rectangle is scrolled already, so only the table's own
    // position is added, not dy.
    if (auto button = DeleteButtonRect()) {
        Rect at = button->Offset(rect.x, rect.y);
        canvas.FillRect(at, kDeleteColour, 5);
        canvas.StrokeRect(at, kDeleteBorderColour, 1, 5);
        canvas.DrawText(at, "Delete", std::min(16.0f, at.height * 0.55f), Colour::White(),
                        TextAlign::Centre, VerticalAlign::Middle, {});
    }
    canvas.PopClip();
}

}  // namespace velmora::platform
