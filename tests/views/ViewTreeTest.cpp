/*
 * Exercises the view tree from the outside: tests build views, send touches, keys or times to the
 * tree, and read back the state or a recorded painting. One tree links these behaviours, since it
 * finds views by tag, remembers which field is editing and which view a touch began on, and puts
 * alerts ahead of the other views. Views are held by shared pointers, so a test can still inspect
 * one after the tree has let it go. The animation test passes its own times to the tree, while the
 * video test runs a real second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/views/VideoView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/RecordingCanvas.h"

namespace velmora::platform {
namespace {

std::shared_ptr<View> Tagged(int tag, Rect frame = {}) {
    auto view = std::make_shared<View>(frame);
    view->tag = tag;
    return view;
}

std::shared_ptr<TextField> Field(int tag, Rect frame) {
    auto field = std::make_shared<TextField>(frame);
    field->tag = tag;
    return field;
}

TEST(ViewTree, SubviewsOrderAndTagLookup) {
    ViewTree tree(1024, 768);
    auto preview = Tagged(233);
    auto chatPanel = Tagged(51);
    auto field = Tagged(50);
    tree.MainView().AddSubview(chatPanel);
    tree.MainView().AddSubview(field);
    // Index 0 is the back of the order, so the two views added earlier move up to 1 and 2.
    tree.MainView().InsertSubview(preview, 0);  // behind every other overlay
    auto inner = Tagged(7);
    preview->AddSubview(inner);

    const auto& subviews = tree.MainView().Subviews();
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0], preview);
    EXPECT_EQ(subviews[2], field);
    EXPECT_EQ(tree.ViewWithTag(7), inner.get());
    EXPECT_EQ(tree.ViewWithTag(99), nullptr);
    EXPECT_EQ(tree.ViewWithTag(0), nullptr) << "the main view is not an overlay";

    // Removing a view also takes its descendants out of the tag lookup, which is why tag 7
    // disappears with its container. The local pointer keeps the removed view alive for the parent
    // check.
    tree.RemoveView(*preview);
    EXPECT_EQ(tree.ViewWithTag(7), nullptr);
    EXPECT_EQ(preview->Parent(), nullptr);
    EXPECT_EQ(tree.MainView().Subviews().size(), 2u);
}

// The field is not removed itself; the panel that holds it is, so the tree has to look for the
// editing field among the descendants. The flag starts false, so the test also fails if the
// callback never runs.
TEST(ViewTree, RemovingAnEditingFieldEndsItsEditingFirst) {
    ViewTree tree(1024, 768);
    auto panel = Tagged(51, {0, 0, 400, 300});
    auto field = Field(50, {10, 10, 200, 25});
    panel->AddSubview(field);
    tree.MainView().AddSubview(panel);
    bool hadParentWhenEnded = false;
    field->didEndEditing = [&](TextField& f) { hadParentWhenEnded = f.Parent() != nullptr; };

    tree.BeginEditing(*field);
    ASSERT_EQ(tree.FirstResponder(), field.get());
    tree.RemoveView(*panel);

    EXPECT_EQ(tree.FirstResponder(), nullptr);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_TRUE(hadParentWhenEnded);
}

// Text typed while nobody edits is dropped rather than kept for the next field: nick later reads
// just "Bob". The last letter typed into chat takes two bytes, and one backspace must remove both
// or the text would end in broken UTF-8.
TEST(ViewTree, TypingReachesOnlyTheEditingField) {
    ViewTree tree(1024, 768);
    auto nick = Field(44, {800, 335, 165, 25});
    auto chat = Field(50, {435, 335, 300, 25});
    chat->text = "old";
    chat->clearsOnBeginEditing = true;
    int returns = 0;
    chat->shouldReturn = [&](TextField&) {
        ++returns;
        return true;
    };
    tree.MainView().AddSubview(nick);
    tree.MainView().AddSubview(chat);

    tree.TypeText("lost");  // nobody edits yet
    tree.BeginEditing(*chat);
    EXPECT_EQ(chat->text, "") << "the field clears itself when editing begins";
    tree.TypeText("ciao ");
    tree.TypeText("caff\xC3\xA8");
    tree.PressKey(EditKey::Backspace);
    EXPECT_EQ(chat->text, "ciao caff") << "backspace drops a whole character";
    tree.PressKey(EditKey::Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(tree.FirstResponder(), chat.get()) << "only the delegate ends the editing";

    // Beginning to edit another field ends the first one's editing, so there is no need to call
    // EndEditing in between.
    tree.BeginEditing(*nick);
    EXPECT_FALSE(chat->IsEditing());
    tree.TypeText("Bob");
    EXPECT_EQ(nick->text, "Bob");
    EXPECT_EQ(chat->text, "ciao caff");
}

TEST(ViewTree, TheClearButtonEmptiesOnlyAFieldBeingEdited) {
    ViewTree tree(1024, 768);
    auto field = Field(50, {435, 335, 300, 25});
    field->showsClearButtonWhileEditing = true;
    field->text = "ciao";
    tree.MainView().AddSubview(field);
    // The button's rectangle is relative to the field, so the field's origin turns it into tree
    // points. Both taps use the same point, and only the editing state makes their results differ.
    Rect clear = field->ClearButtonRect().Offset(field->frame.x, field->frame.y);
    Point onClear{clear.x + clear.width / 2, clear.y + clear.height / 2};

    tree.Touch(TouchPhase::Began, onClear);
    tree.Touch(TouchPhase::Ended, onClear);
    EXPECT_EQ(field->text, "ciao") << "the first tap only begins editing";
    ASSERT_TRUE(field->IsEditing());
    tree.Touch(TouchPhase::Began, onClear);
    tree.Touch(TouchPhase::Ended, onClear);
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(field->IsEditing());
}

// Where a touch begins decides who gets it until it ends. The first starts on the container, so
// moving over the field changes nothing and it stays unhandled. The second starts on the field and
// stays handled even while it is at {100, 100}, and ending one point from its start still counts
// as a tap.
TEST(ViewTree, TouchesGoToTheViewThatTakesThemElseToTheMainView) {
    ViewTree tree(1024, 768);
    auto preview = Tagged(233, {75, 41, 305, 274});  // a container takes no touches
    auto field = Field(50, {435, 335, 300, 25});
    tree.MainView().AddSubview(preview);
    tree.MainView().AddSubview(field);

    EXPECT_FALSE(tree.Touch(TouchPhase::Began, {100, 100}));
    EXPECT_FALSE(tree.Touch(TouchPhase::Moved, {500, 340})) << "moves follow the touch's start";
    EXPECT_FALSE(tree.Touch(TouchPhase::Ended, {500, 340}));
    EXPECT_EQ(tree.FirstResponder(), nullptr);

    EXPECT_TRUE(tree.Touch(TouchPhase::Began, {500, 340}));
    EXPECT_TRUE(tree.Touch(TouchPhase::Moved, {100, 100}));
    EXPECT_TRUE(tree.Touch(TouchPhase::Ended, {501, 341}));
    EXPECT_EQ(tree.FirstResponder(), field.get()) << "a tap begins editing";

    field->hidden = true;
    EXPECT_FALSE(tree.Touch(TouchPhase::Began, {500, 340}));
    tree.Touch(TouchPhase::Ended, {500, 340});
}

TEST(ViewTree, AnAlertTakesEveryTouchAndClosesBeforeItsDelegateHears) {
    ViewTree tree(1024, 768);
    auto alert = std::make_shared<AlertView>("Velmora", "ARE YOU SURE TO IGNORE:\nBob",
                                             std::string("NO"), std::vector<std::string>{"YES"});
    alert->tag = 18000;
    int clicked = -1;
    // The value 99 cannot be mistaken for a real count here, so reading 0 later proves both that
    // the callback ran and that the alert had already left the list.
    std::size_t shownWhenClicked = 99;
    alert->clickedButton = [&](AlertView&, int index) {
        clicked = index;
        shownWhenClicked = tree.Alerts().size();
    };
    tree.ShowAlert(alert);
    ASSERT_EQ(tree.AlertWithTag(18000), alert.get());

    EXPECT_TRUE(tree.Touch(TouchPhase::Began, {5, 5}))
        << "outside the alert, nothing reaches the box";
    EXPECT_TRUE(tree.Touch(TouchPhase::Ended, {5, 5}));
    EXPECT_EQ(clicked, -1);

    // The cancel button has index 0 and YES has index 1, so 2 is out of range. It must neither
    // close the alert nor reach the delegate.
    tree.ClickAlertButton(*alert, 2);  // no such button
    EXPECT_EQ(tree.Alerts().size(), 1u);

    Rect yes = alert->ButtonRect(alert->ButtonIndex("YES")).Offset(alert->frame.x, alert->frame.y);
    Point centre{yes.x + yes.width / 2, yes.y + yes.height / 2};
    EXPECT_TRUE(tree.Touch(TouchPhase::Began, centre));
    EXPECT_TRUE(tree.Touch(TouchPhase::Ended, centre));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(shownWhenClicked, 0u);
    EXPECT_FALSE(tree.Touch(TouchPhase::Began, {5, 5})) << "the box takes touches again";
    tree.Touch(TouchPhase::Ended, {5, 5});
}

TEST(ViewTree, PaintShowsOverlaysThenAlertsAndMasksSecureText) {
    ViewTree tree(568, 320);
    auto field = Field(44, {430, 155, 100, 15});
    field->placeholder = "Noname";
    tree.MainView().AddSubview(field);
    auto hiddenField = Field(45, {0, 0, 10, 10});
    hiddenField->text = "unseen";
    hiddenField->hidden = true;
    tree.MainView().AddSubview(hiddenField);
    auto alert = std::make_shared<AlertView>("Enter a password...", "-\n\r", std::string("Cancel"),
                                             std::vector<std::string>{"OK!"});
    auto secret = Field(19001, {12, 45, 260, 25});
    secret->secureTextEntry = true;
    // The text is five bytes but four characters, and the mask shows one star for each character,
    // so four stars are expected.
    secret->text = "p\xC3\xA4ss";
    alert->AddSubview(secret);
    tree.ShowAlert(alert);

    testing::RecordingCanvas canvas;
    tree.Paint(canvas);
    EXPECT_TRUE(canvas.ShowsText("Noname")) << "an empty field shows its placeholder";
    EXPECT_FALSE(canvas.ShowsText("unseen"));
    EXPECT_TRUE(canvas.ShowsText("****"));
    EXPECT_FALSE(canvas.ShowsText("p\xC3\xA4ss"));
    EXPECT_TRUE(canvas.ShowsText("Cancel"));
    EXPECT_TRUE(canvas.ShowsText("OK!"));
    EXPECT_GE(alert->ButtonRect(0).y, secret->frame.y + secret->frame.height)
        << "the buttons lie below the field";
}

// A picture needs four bytes per pixel, so 2 x 2 needs 16 and the 15 given are refused, leaving no
// current frame. The feeder then sends widths 1 to 200, each with a matching buffer, so the
// painted width tells which frame was shown.
TEST(VideoView, ShowsTheLatestWholePictureFedFromAnotherThread) {
    ViewTree tree(1024, 768);
    auto video = std::make_shared<VideoView>(Rect{75, 41, 305, 274});
    tree.MainView().AddSubview(video);

    EXPECT_FALSE(video->SetFrame(VideoFrame{2, 2, std::vector<std::uint8_t>(15)}));
    EXPECT_EQ(video->CurrentFrame(), nullptr);

    std::atomic<bool> done{false};
    // The lambda holds its own reference to the view, and the flag is set only after the last
    // frame has been handed over. Painting goes on meanwhile, so SetFrame and Paint can overlap.
    std::thread feeder([&, held = video] {
        for (int i = 1; i <= 200; ++i) {
            held->SetFrame(
                VideoFrame{i, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(i) * 4)});
        }
        done = true;
    });
    while (!done) {
        testing::RecordingCanvas canvas;
        tree.Paint(canvas);
        for (const auto& picture : canvas.pictures) {
            // This has to be an EXPECT: a failing ASSERT would return before the join, and
            // destroying a thread that is still joinable ends the program.
            EXPECT_EQ(picture.owner, video.get());
        }
    }
    feeder.join();

    testing::RecordingCanvas canvas;
    tree.Paint(canvas);
    ASSERT_EQ(canvas.pictures.size(), 1u);
    EXPECT_EQ(canvas.pictures[0].width, 200);
    EXPECT_EQ(canvas.pictures[0].rect.width, 305);
    video->ClearFrame();
    testing::RecordingCanvas cleared;
    tree.Paint(cleared);
    EXPECT_TRUE(cleared.pictures.empty());
}

TEST(ViewTree, AnAnimatedFrameEasesToItsEndAndANewAnimationTakesOver) {
    using namespace std::chrono_literals;
    ViewTree tree(1024, 768);
    View& main = tree.MainView();
    const auto start = std::chrono::steady_clock::now();
    // The target is reported at once, although the view only moves when Advance is given a time.
    // Halfway through, a linear move would be at -50; the bounds of -80 and -20 leave room for an
    // easing curve.
    tree.AnimateFrame(main, {0, -100, 1024, 768}, 300ms, start);
    EXPECT_EQ(tree.TargetFrame(main).y, -100);
    tree.Advance(start + 150ms);
    EXPECT_GT(main.frame.y, -80);
    EXPECT_LT(main.frame.y, -20);
    const float midway = main.frame.y;

    // The second animation starts at the moment the first is interrupted and runs from the current
    // position. One millisecond later the view may have moved by at most one point, and well past
    // the end it must stand at exactly 0.
    tree.AnimateFrame(main, {0, 0, 1024, 768}, 300ms, start + 150ms);
    tree.Advance(start + 151ms);
    EXPECT_NEAR(main.frame.y, midway, 1) << "from where it stands, without a jump";
    tree.Advance(start + 2s);
    EXPECT_EQ(main.frame.y, 0);
    EXPECT_EQ(tree.TargetFrame(main).y, 0);
}

}  // namespace
}  // namespace velmora::platform
