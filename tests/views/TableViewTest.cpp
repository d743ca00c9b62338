/*
 * Drives a table and a navigation bar through a view tree with touches, wheel turns and keys, then
 * compares the painted texts, boxes and strokes with the state the views report. In the table
 * tests one object serves as both data source and delegate, so its vectors of commits and
 * selections show which callbacks a gesture caused. A commit goes from the table to that object,
 * which shrinks its own list and then calls back into the table. Time moves only when a test
 * changes the fixture's clock value, so a fade can be examined halfway and at its end without
 * sleeping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/views/NavigationBar.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/RecordingCanvas.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

// One section of named rows, 40 points high; every row can be deleted, and a commit
// removes the name and tells the table.
class Names final : public TableViewDataSource, public TableViewDelegate {
  public:
    explicit Names(std::vector<std::string> names) : names(std::move(names)) {}

    int numberOfSectionsInTableView(TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(TableView&, int) override {
        return static_cast<int>(names.size());
    }
    // The title is the name and the detail is the row's current index, so after a deletion the
    // same name comes back with a different detail. The at() call throws if the table asks for a
    // row past the end of the list, which makes a stale row count fail loudly.
    TableViewCell tableViewCellForRowAtIndexPath(TableView&, IndexPath path) override {
        TableViewCell cell;
        cell.style = TableViewCellStyle::Subtitle;
        cell.textLabel.text = names.at(static_cast<std::size_t>(path.row));
        cell.detailTextLabel.text = "row " + std::to_string(path.row);
        return cell;
    }
    bool tableViewCanEditRowAtIndexPath(TableView&, IndexPath) override { return editable; }
    // The name must go before the table is told: the table compares its own count with the data
    // source's, and a mismatch makes it read everything again instead of fading the row. The index
    // is recorded first, while it still refers to the old list.
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle,
                                                      IndexPath path) override {
        commits.push_back(path.row);
        names.erase(names.begin() + path.row);
        table.DeleteRowsAtIndexPaths({path}, TableViewRowAnimation::Fade);
    }
    float tableViewHeightForRowAtIndexPath(TableView&, IndexPath) override { return 40; }
    void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath path) override {
        selections.push_back(path.row);
    }
    TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                     IndexPath) override {
        return TableViewCellEditingStyle::Delete;
    }

    std::vector<std::string> names;
    // Turning this off refuses editing for every row at once, for both the Delete key and the
    // sideways drag.
    bool editable = true;
    std::vector<int> commits;
    std::vector<int> selections;
};

// A grouped table of 568 x 288 at y 32 on a phone screen, its time driven by the test.
class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table->dataSource = &names;
        table->delegate = &names;
        // The table asks this function for the time, so adding to now is what moves a fade
        // forward. The lambda reads the fixture's member at each call, not a copy taken here.
        table->clock = [this] { return now; };
        tree.MainView().AddSubview(table);
    }

    // Row rectangles are relative to the table, while touches are given in the tree's points, so
    // the table's origin is added. The value() call throws if the row does not exist. The tests
    // use this with the table scrolled to its top.
    Point CentreOfRow(int row) {
        Rect r = table->RectForRowAtIndexPath({0, row}).value();
        return {table->frame.x + r.x + r.width / 2, table->frame.y + r.y + r.height / 2};
    }
    // The move is cut into four equal steps, so the table sees a gradual drag: from y 300 to 100
    // it gets moves at 250, 200, 150 and 100. The touch ends exactly where the last move was.
    void Drag(Point from, Point to) {
        tree.Touch(TouchPhase::Began, from);
        for (int step = 1; step <= 4; ++step) {
            float f = static_cast<float>(step) / 4;
            tree.Touch(TouchPhase::Moved,
                       {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        tree.Touch(TouchPhase::Ended, to);
    }
    // A tap is a drag of no length, so the table also receives four moves to the same point and
    // must still treat the touch as a tap.
    void Tap(Point p) { Drag(p, p); }
    testing::RecordingCanvas Paint() {
        testing::RecordingCanvas canvas;
        tree.Paint(canvas);
        return canvas;
    }

    ViewTree tree{568, 320};
    Names names{{"Anna", "Bruno", "Carla", "Dario", "Elena", "Fabio", "Gina", "Ivo"}};
    std::shared_ptr<TableView> table =
        std::make_shared<TableView>(Rect{0, 32, 568, 288}, TableViewStyle::Grouped);
    std::chrono::steady_clock::time_point now{};
};

// The content is 340 points high in a table of 288, which leaves 52 points to scroll. A drag of
// 200 points up therefore stops at 52, and a longer drag back stops at 0. The last wheel check can
// hold only while one wheel step fits in those 52 points.
TEST_F(TableTest, RowsStandInTheirGroupAtTheHeightsTheDelegateGivesAndScrollWithADrag) {
    EXPECT_EQ(table->NumberOfSections(), 1);
    EXPECT_EQ(table->NumberOfRowsInSection(0), 8);
    Rect first = table->RectForRowAtIndexPath({0, 0}).value();
    Rect second = table->RectForRowAtIndexPath({0, 1}).value();
    EXPECT_EQ(first.x, 10);
    EXPECT_EQ(first.width, 548) << "a grouped table stands its rows in from both edges";
    EXPECT_EQ(first.height, 40);
    EXPECT_EQ(second.y, first.y + 40);
    EXPECT_EQ(table->ContentHeight(), 10 + 8 * 40 + 10);

    auto canvas = Paint();
    EXPECT_TRUE(canvas.ShowsText("Anna"));
    EXPECT_TRUE(canvas.ShowsText("row 0"));
    EXPECT_FALSE(canvas.ShowsText("Ivo")) << "a row below the table's bottom is not drawn";
    EXPECT_FALSE(canvas.clips.empty()) << "rows never spill out of the table";

    Drag({300, 300}, {300, 100});
    EXPECT_EQ(table->ContentOffset(), 340 - 288) << "scrolling stops at the last row";
    EXPECT_TRUE(names.selections.empty()) << "a drag selects nothing";
    EXPECT_TRUE(Paint().ShowsText("Ivo"));
    Drag({300, 100}, {300, 310});
    EXPECT_EQ(table->ContentOffset(), 0);
    tree.Wheel({300, 200}, -1);
    EXPECT_EQ(table->ContentOffset(), TableView::kWheelStep) << "the wheel turned towards the user";
}

TEST_F(TableTest, ATapSelectsTheRowAndTellsTheDelegate) {
    Tap(CentreOfRow(2));
    EXPECT_EQ(names.selections, std::vector<int>{2});
    ASSERT_TRUE(table->IndexPathForSelectedRow().has_value());
    EXPECT_EQ(table->IndexPathForSelectedRow()->row, 2);
    auto canvas = Paint();
    EXPECT_EQ(canvas.FindText("Carla")->colour.r, 255) << "a selected row's title is white";
    EXPECT_NE(canvas.FindText("Bruno")->colour.r, 255);
}

// The button appears first and the commit comes only from tapping it. The 3 points of vertical
// drift show that a slightly slanted drag still counts as sideways.
TEST_F(TableTest, DraggingARowLeftShowsDeleteWhichCommitsAndTheRowFadesOut) {
    Point bruno = CentreOfRow(1);
    Paint();
    Drag(bruno, {bruno.x - 80, bruno.y + 3});
    ASSERT_EQ(table->RowShowingDeleteButton(), (IndexPath{0, 1}));
    EXPECT_TRUE(names.commits.empty()) << "the drag only offers the delete";
    EXPECT_TRUE(Paint().ShowsText("Delete"));

    Tap(CentreOfRow(4));
    EXPECT_FALSE(table->RowShowingDeleteButton().has_value()) << "a tap elsewhere takes it away";
    EXPECT_TRUE(names.selections.empty()) << "and does nothing else";

    Drag(bruno, {bruno.x - 80, bruno.y});
    Rect button = table->DeleteButtonRect().value();
    // The button's rectangle is relative to the table, like a row's, so the same origin is added
    // before tapping 10 points below its top.
    Tap({table->frame.x + button.x + button.width / 2, table->frame.y + button.y + 10});
    EXPECT_EQ(names.commits, std::vector<int>{1});
    EXPECT_EQ(table->NumberOfRowsInSection(0), 7);
    EXPECT_EQ(table->VanishingRows(), 1u);
    auto fading = Paint();
    EXPECT_TRUE(fading.ShowsText("Bruno")) << "the deleted row fades out where it stood";

    // Exactly one fade duration is enough to drop the row, so the end of the fade is inclusive.
    // Carla was two rows below Anna and is now one, hence 40 points and not 80.
    now += TableView::kFadeDuration;
    EXPECT_EQ(table->VanishingRows(), 0u);
    auto after = Paint();
    EXPECT_FALSE(after.ShowsText("Bruno"));
    EXPECT_EQ(after.FindText("Carla")->box.y, fading.FindText("Anna")->box.y + 40)
        << "the rows below have closed the gap";
}

// The key is tried in four states: no selection, a selection while a text field is editing, a
// selection alone, and a selection that may not be edited. The field lies above y 20 and the table
// starts at y 32, so they do not overlap. Deleting index 3 removes Dario, and Elena moves into its
// place.
TEST_F(TableTest, TheDeleteKeyDeletesTheSelectedRowOnlyWhenNoFieldTakesIt) {
    tree.PressKey(EditKey::Delete);
    EXPECT_TRUE(names.commits.empty()) << "nothing is selected";
    Tap(CentreOfRow(3));
    auto field = std::make_shared<TextField>(Rect{0, 0, 100, 20});
    tree.MainView().AddSubview(field);
    tree.BeginEditing(*field);
    tree.PressKey(EditKey::Delete);
    EXPECT_TRUE(names.commits.empty()) << "the editing field has the keys";
    tree.EndEditing();

    tree.PressKey(EditKey::Delete);
    EXPECT_EQ(names.commits, std::vector<int>{3});
    EXPECT_EQ(names.names[3], "Elena");
    EXPECT_FALSE(table->IndexPathForSelectedRow().has_value());

    names.editable = false;
    Tap(CentreOfRow(0));
    tree.PressKey(EditKey::Delete);
    Point anna = CentreOfRow(0);
    Drag(anna, {anna.x - 80, anna.y});
    EXPECT_EQ(names.commits.size(), 1u) << "a row that cannot be edited stays";
    EXPECT_FALSE(table->RowShowingDeleteButton().has_value());
}

// After one reported deletion the table would expect seven rows, but the source now has none. The
// table takes the source's count and starts no fade, since its own idea of the rows no longer
// holds.
TEST_F(TableTest, ADataSourceThatDisagreesWithADeletionIsReadAgain) {
    Paint();
    names.names.clear();  // all gone, but only one row is reported
    table->DeleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->NumberOfRowsInSection(0), 0);
    EXPECT_EQ(table->VanishingRows(), 0u);
    EXPECT_FALSE(Paint().ShowsText("Bruno"));
}

TEST(NavigationBar, ShowsItsTitleAndItsRightButtonRunsItsActionEvenWhenThatRemovesTheBar) {
    ViewTree tree(1024, 768);
    auto bar = std::make_shared<NavigationBar>(Rect{0, 0, 1024, 32});
    bar->barStyle = BarStyle::Black;
    int done = 0;
    // The action needs the bar after the local shared pointer has been reset, so it goes through a
    // raw pointer. Capturing the shared pointer instead would let the bar own itself through its
    // own button. The removal drops the tree's reference while the button's action is still
    // running, which the bar has to survive.
    NavigationBar* shown = bar.get();
    BarButtonItem close{"Done", BarButtonItemStyle::Bordered, [&] {
                            ++done;
                            tree.RemoveView(*shown);
                        }};
    bar->PushNavigationItem({"IGNORED USER LIST", close}, false);
    tree.MainView().AddSubview(bar);
    bar.reset();  // the tree holds the only reference

    testing::RecordingCanvas canvas;
    tree.Paint(canvas);
    ASSERT_TRUE(canvas.ShowsText("IGNORED USER LIST"));
    ASSERT_TRUE(canvas.ShowsText("Done"));
    Rect button = canvas.FindText("Done")->box;
    EXPECT_GT(button.x, 900) << "the button stands at the right edge";
    EXPECT_FALSE(canvas.strokes.empty()) << "a bordered button has its border";

    tree.Touch(TouchPhase::Began, {500, 16});
    tree.Touch(TouchPhase::Ended, {500, 16});
    EXPECT_EQ(done, 0) << "the title is no button";
    Point centre{button.x + button.width / 2, button.y + button.height / 2};
    tree.Touch(TouchPhase::Began, centre);
    tree.Touch(TouchPhase::Ended, centre);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(tree.MainView().Subviews().empty());
}

}  // namespace
}  // namespace velmora::platform
