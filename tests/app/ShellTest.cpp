/*
 * Drives the application shell through a harness and checks when frames run, where touches go and
 * how alerts and views are closed. A probe takes the engine-side begin, loop and end calls and
 * records them in order, so the frame cases step the box with Frame and compare the record or its
 * counts. Frames need a started engine and an active controller; resigning pauses them and
 * terminating ends them. Later cases look at the view tree, the context's state words and a media
 * system that makes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ViewTags.h"
#include "platform/views/TextField.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/ShellHarness.h"

namespace velmora {
namespace {

// Counts the engine-side entry points the shell calls, and what ran in which order.
struct AppObjectProbe {
    int begins = 0;
    int loops = 0;
    int ends = 0;
    std::vector<std::string> calls;

    AppObjectCalls Calls() {
        return {[this] { ++begins, calls.push_back("AppBegin"); },
                [this] { ++loops, calls.push_back("AppLoop"); },
                [this] { ++ends, calls.push_back("AppEnd"); }};
    }
};

class ShellTest : public ::testing::Test {
  protected:
    // The order of these members matters: the harness is built with callbacks that hold the
    // probe's address, and the reference points into the harness. Members are destroyed in reverse
    // order, so the probe outlives the box that may call it.
    AppObjectProbe probe;
    testing::ShellHarness box{probe.Calls()};
    UntitledViewController& controller = box.shell.viewController;
};

TEST_F(ShellTest, LaunchMakesOneDisplayLinkHoweverOftenFramesAreAskedFor) {
    box.Launch();
    // Launch has already started frames, so these calls must find the display link in place and
    // make no second one.
    controller.setActive();
    controller.setActive();  // the view appearing and the application becoming active
    EXPECT_EQ(box.shell.display.LinksCreated(), 1u);
    EXPECT_TRUE(controller.active);
    EXPECT_EQ(controller.frameInterval, 1);
    EXPECT_EQ(box.context.serviceController, &controller);

    box.Frame();
    box.Frame();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"AppBegin", "AppLoop", "AppLoop"}));
}

TEST_F(ShellTest, NoFrameRunsBeforeTheEngineHasStarted) {
    // Asked for before awakeFromNib, the start is dropped and not remembered: waking leaves active
    // false, and setActive has to be called again.
    controller.setActive();
    box.Frame();
    EXPECT_FALSE(controller.active);
    EXPECT_EQ(box.shell.display.LinksCreated(), 0u);
    EXPECT_EQ(probe.loops, 0);

    controller.awakeFromNib();
    EXPECT_TRUE(controller.EngineReady);
    EXPECT_FALSE(controller.active) << "waking starts no frames by itself";
    controller.setActive();
    box.Frame();
    EXPECT_EQ(probe.loops, 1);
}

TEST_F(ShellTest, ResigningStopsFramesAndBecomingActiveResumesThemWithoutAppBegin) {
    box.Launch();
    box.Frame();
    box.shell.ResignActive();
    EXPECT_FALSE(controller.active);
    EXPECT_EQ(controller.displayLink, nullptr);
    box.Frame();
    box.Frame();
    // The count stays at 1 through two more passes because the link is gone, and reaches 2 with
    // the first frame after resuming.
    EXPECT_EQ(probe.loops, 1);
    box.shell.ResignActive();  // already inactive: nothing

    box.shell.BecomeActive();
    box.Frame();
    EXPECT_EQ(probe.loops, 2);
    EXPECT_EQ(probe.begins, 1);
    EXPECT_EQ(box.shell.display.LiveLinks(), 1u);
}

TEST_F(ShellTest, TerminatingStopsFramesBeforeAppEndAndForGood) {
    box.Launch();
    box.Frame();
    box.shell.Terminate();
    EXPECT_FALSE(controller.active);
    // The repeated Terminate and the BecomeActive must add nothing: a second AppEnd, or an AppLoop
    // after it, would lengthen the record.
    box.shell.Terminate();  // the window closed and a signal came too
    box.shell.BecomeActive();
    box.Frame();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"AppBegin", "AppLoop", "AppEnd"}));
}

TEST_F(ShellTest, HandOversRunBeforeTheFrameOfTheSamePass) {
    box.Launch();
    // Posted after the launch, so it waits for the next pass and must land between AppBegin and
    // that pass's AppLoop.
    box.runLoop->Post([this] { probe.calls.push_back("hand-over"); });
    box.Frame();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"AppBegin", "hand-over", "AppLoop"}));
}

TEST_F(ShellTest, TouchesReachTheEngineInWholePointsUnlessAViewTakesThem) {
    box.Launch();
    box.engine->SetVirtualResolution(1024, 768);  // a point is a virtual unit here
    // Fractions are cut off, not rounded: 10.7 gives 10, and further down 30.9 gives 30 where
    // rounding would give 31.
    box.shell.Touch(platform::TouchPhase::Began, {10.7f, 200.2f});
    box.engine->Sync();
    EXPECT_EQ(box.engine->GetPointerState(), 1);
    EXPECT_FLOAT_EQ(box.engine->GetPointerX(), 10);
    EXPECT_FLOAT_EQ(box.engine->GetPointerY(), 200);
    box.shell.Touch(platform::TouchPhase::Moved, {30.9f, 40.99f});
    box.shell.Touch(platform::TouchPhase::Ended, {30.9f, 40.99f});
    box.engine->Sync();
    EXPECT_EQ(box.engine->GetPointerReleased(), 1);
    EXPECT_FLOAT_EQ(box.engine->GetPointerX(), 30);
    EXPECT_FLOAT_EQ(box.engine->GetPointerY(), 40);

    auto field = std::make_shared<platform::TextField>(platform::Rect{435, 335, 300, 25});
    field->tag = 50;
    box.shell.views.MainView().AddSubview(field);
    // The field spans x 435 to 735 and y 335 to 360, so (500.5, 340) lies inside it. The field
    // takes the touch and becomes first responder, and the engine sees neither press nor release.
    box.shell.Touch(platform::TouchPhase::Began, {500.5f, 340});
    box.shell.Touch(platform::TouchPhase::Ended, {500.5f, 340});
    box.engine->Sync();
    EXPECT_EQ(box.engine->GetPointerPressed(), 0);
    EXPECT_EQ(box.engine->GetPointerReleased(), 0);
    EXPECT_EQ(box.shell.views.FirstResponder(), field.get());
}

TEST_F(ShellTest, PasswordPromptHasItsTextsAndEitherButtonClosesIt) {
    box.Launch();
    for (const char* button : {"Cancel", "OK!"}) {
        SCOPED_TRACE(button);
        // The previous button left the box in Idle with a redraw asked for, so both are set back;
        // otherwise the second pass could succeed on old values.
        box.context.ScreenState = ScreenWord::RichiestaPassword;
        box.context.RefreshScreen = 0;
        controller.showAlertWithEdit("Enter a password...");
        controller.showAlertWithEdit("Enter a password...");  // a redraw asks again
        EXPECT_EQ(box.shell.views.Alerts().size(), 1u);
        platform::AlertView* prompt = box.shell.views.AlertWithTag(PasswordAlertTag);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->Title(), "Enter a password...");
        EXPECT_EQ(prompt->Message(), "-\n\r");
        EXPECT_EQ(prompt->Buttons(), (std::vector<std::string>{"Cancel", "OK!"}));

        auto* field = dynamic_cast<platform::TextField*>(prompt->ViewWithTag(PasswordFieldTag));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholder, "Enter a Password");
        EXPECT_FLOAT_EQ(field->frame.x, 12);
        EXPECT_FLOAT_EQ(field->frame.y, 45);
        EXPECT_FLOAT_EQ(field->frame.width, 260);
        EXPECT_FLOAT_EQ(field->frame.height, 25);
        EXPECT_FLOAT_EQ(field->cornerRadius, 3);
        EXPECT_EQ(field->backgroundColour.r, 255);
        EXPECT_EQ(box.shell.views.ViewWithTag(PasswordFieldTag), nullptr)
            << "the prompt is not an overlay of the main view";

        // Editing is begun so that closing the prompt has a first responder to clear; TextTyped
        // names no field and reaches the one being edited.
        box.shell.views.BeginEditing(*field);
        box.shell.TextTyped("s3cret");
        EXPECT_EQ(field->text, "s3cret");

        EXPECT_TRUE(box.AnswerAlert(button));
        EXPECT_TRUE(box.shell.views.Alerts().empty());
        EXPECT_EQ(box.shell.views.FirstResponder(), nullptr);
        // Answered either way, the box is back in "Idle" and redraws.
        EXPECT_EQ(box.context.ScreenState, ScreenWord::Idle);
        EXPECT_EQ(box.context.RefreshScreen, 1);
    }
}

TEST_F(ShellTest, AlertWithTitleHasOneOkButtonThatClosesIt) {
    box.Launch();
    controller.showAlertWithTitle("Velmora", "Press Private to enter the password");
    platform::AlertView* alert = box.shell.views.TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "Velmora");
    EXPECT_EQ(alert->Message(), "Press Private to enter the password");
    EXPECT_EQ(alert->Buttons(), (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(box.AnswerAlert("OK"));
    EXPECT_FALSE(box.AnswerAlert("OK"));
}

TEST_F(ShellTest, CancellaViewEndsEditingRemovesTheViewAndIgnoresAMissingTag) {
    box.Launch();
    auto preview = std::make_shared<platform::View>(platform::Rect{75, 41, 305, 274});
    preview->tag = 233;
    auto chat = std::make_shared<platform::TextField>(platform::Rect{435, 335, 300, 25});
    chat->tag = 50;
    int ended = 0;
    chat->didEndEditing = [&](platform::TextField&) { ++ended; };
    box.shell.views.MainView().AddSubview(preview);
    box.shell.views.MainView().AddSubview(chat);

    controller.CancellaView(663);
    EXPECT_EQ(box.shell.views.MainView().Subviews().size(), 2u);

    box.shell.views.BeginEditing(*chat);
    // Removing the field being edited must run its end-of-editing callback once and clear the
    // first responder, which would otherwise still name a view outside the tree.
    controller.CancellaView(50);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(box.shell.views.FirstResponder(), nullptr);
    EXPECT_EQ(box.shell.views.ViewWithTag(50), nullptr);
    // Tag 50 is already gone, so this call changes nothing and the preview with tag 233 is the one
    // subview left.
    controller.CancellaView(50);
    EXPECT_EQ(box.shell.views.MainView().Subviews().size(), 1u);
}

// The harness's box has the null media system, which takes everything and makes nothing.
TEST_F(ShellTest, NullMediaPreviewsNothingRecordsNothingAndEndsAMessageAtOnce) {
    box.Launch();
    // Having no camera picture is not an error here: the preview view is still put up and no alert
    // appears.
    controller.StartCaptureSession();
    EXPECT_EQ(box.shell.views.TopAlert(), nullptr);
    EXPECT_NE(box.shell.views.ViewWithTag(PreviewTag), nullptr);

    controller.StartVideoRec();
    // Nothing was recorded, so stopping must leave the upload queue empty instead of adding an
    // empty message.
    controller.FermaRegistrazione();
    EXPECT_EQ(box.context.UploadQueue->Length(), 0u);
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo));

    controller.RiproduciVideo({1, 2, 3});
    // The playing state is set within the call and the failure shows only after the next frame, so
    // the test can see both states in turn.
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento));
    box.Frame();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo))
        << "the player's failure ends the playback";
    EXPECT_EQ(box.context.RefreshScreen, 1);
}

}  // namespace
}  // namespace velmora
