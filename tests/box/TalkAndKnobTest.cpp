/*
 * Puts a person's hand on a box with a test camera and microphone: holding talk, dragging the
 * volume knob, and pressing ignore during a playback. The tests all start from MediaBox, which is
 * already past the agreement and the server alert, and the knob tests add KnobDrag to press the
 * knob and move relative to that point. Input only counts once frames have run, so pointer calls
 * are followed by frames. Volumes are compared as exact floats, because they build up step by step
 * in single precision.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "box/LastTalker.h"
#include "core/ViewTags.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RadioBox.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TestDevices.h"
#include "ui/Lookup.h"
#include "video/Capture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::RadioBox;
using testing::RadioBoxOptions;

// A box with the test camera and microphone past its agreement, whose server is down:
// no polling thread takes a recording out of the upload queue.
struct MediaBox {
    // The box is an optional because its options have to be filled in first. Three frames bring it
    // to the finished panel, and the alert of the failed server check is then answered. EXPECT is
    // used because an ASSERT returns from its function, which a constructor does not allow.
    MediaBox() {
        RadioBoxOptions options;
        options.serverUrl = down.ServerUrl();
        options.media = testing::TestDevices();
        options.settingsFile = testing::SettingsFileBytes(1, 0, "Noname", 1);
        box.emplace(std::move(options));
        box->Start();
        box->Frames(3);
        EXPECT_TRUE(box->harness.AnswerAlert("OK"));
    }
    // Lets a test write box-> for the RadioBox inside, while box. reaches MediaBox's own
    // FramesFor.
    RadioBox* operator->() { return &*box; }

    // Frames for about the time given, as a person holding a button sees them.
    void FramesFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        // Real time has to pass here, since the recording runs on the clock and not on frames.
        // With 10 ms of sleep per turn, 1200 ms gives at most about 120 frames.
        while (std::chrono::steady_clock::now() < end) {
            box->Frames(1);
            std::this_thread::sleep_for(10ms);
        }
    }

    // Declared before box so that it is built first and destroyed last.
    testing::ServerThatIsDown down;
    std::optional<RadioBox> box;
};

TEST(Talk, RecordsOnFreeAndCountryChannelsAndTheLcdWaitsForTheHandOver) {
    MediaBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    // Channels 20 and 90 are the neighbours of the private range on either side.
    for (int channel : {20, 90}) {
        SCOPED_TRACE(channel);
        c.AppState.channel = channel;
        // The queue is never emptied here, so the count carries over: if the first round leaves
        // one recording queued, the second expects "TX:2".
        const std::size_t queued = c.UploadQueue->Length();
        box->Hold("talk");
        EXPECT_TRUE(c.PlayerState.Is(PlayerWord::parlo));
        EXPECT_EQ(box->ButtonImages("talk"), testing::ImagePair("talk_blu", "talk_rec"));
        box.FramesFor(1200ms);
        // Read just before the release, to show that letting go does not change the counter by
        // itself. The new count appears some frames later, which is why the last check waits for
        // it.
        const std::string tx = box->TextOf("_tx_count");
        box->LetGo("talk");
        // Stopped at once; the LCD is rebuilt only when the recording has been handed over.
        EXPECT_TRUE(c.PlayerState.Is(PlayerWord::fermo));
        EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
        EXPECT_EQ(box->TextOf("_tx_count"), tx);
        const std::string counted = "TX:" + std::to_string(queued + 1);
        EXPECT_TRUE(box->FramesUntil([&] { return box->TextOf("_tx_count") == counted; }))
            << box->TextOf("_tx_count");
    }
}

TEST(Talk, APrivateChannelRefusesToRecordUntilUnlocked) {
    MediaBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    c.AppState.channel = 21;
    box->Hold("talk");
    ASSERT_NE(box->harness.shell.views.TopAlert(), nullptr);
    EXPECT_EQ(box->harness.shell.views.TopAlert()->Message(),
              "Press Private to enter the password");
    EXPECT_TRUE(c.PlayerState.Is(PlayerWord::fermo));
    // Half a second of holding and a second after it give a recording started by mistake time to
    // reach the queue, so the empty queue means something.
    box.FramesFor(500ms);
    box->LetGo("talk");
    box.FramesFor(1000ms);
    EXPECT_EQ(c.UploadQueue->Length(), 0u);
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
}

TEST(Talk, AClickShorterThanAFrameStopsTheRecordingOnTheNextFrame) {
    MediaBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    const platform::Point talk = box->CentreOf("talk");
    box->MouseDown(talk);
    // Both events are waiting before any frame runs. If the release were lost, the recording would
    // go on with nobody holding the button.
    box->MouseUp(talk);
    box->Frames(2);  // the press wins its frame
    EXPECT_TRUE(c.PlayerState.Is(PlayerWord::parlo));
    box->Frames(1);  // and the release is taken on the next
    EXPECT_TRUE(c.PlayerState.Is(PlayerWord::fermo));
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
}

// A drag of the knob with the mouse, from its centre.
struct KnobDrag {
    // Presses the centre and keeps the button down; nothing here releases it, so the drag lasts
    // until the test ends or lets go itself. The two frames let the press be taken and then acted
    // on.
    explicit KnobDrag(MediaBox& box) : box(box) {
        start = box->CentreOf("_volume");
        box->MouseDown(start);
        box->Frames(2);
        EXPECT_EQ(box->context.VolumeKnob.dragging, 1);
    }
    // Moves the pointer and lets a frame see it.
    void To(float dx, float dy) {
        // Offsets count from the press point, not from the last position: To(1, -30) and then
        // To(2, -60) is 30 pixels further up.
        box->MouseMove({start.x + dx, start.y + dy});
        box->Frames(2);
    }
    float Volume() { return box->context.VolumeKnob.volume; }
    int Cell() { return box->engine.Sprite(box->context.VolumeKnob.spriteId)->frame; }
    float PlayerVolume() { return box->harness.media->PlayerVolume(); }

    MediaBox& box;
    platform::Point start;
};

TEST(Knob, UpwardsStepsLouderInSinglePrecisionUpToTheTop) {
    MediaBox box;
    KnobDrag drag(box);
    EXPECT_EQ(drag.Volume(), 0.8F);
    EXPECT_EQ(drag.Cell(), 8);
    EXPECT_EQ(drag.PlayerVolume(), 0.8F);
    // Sums of 0.1F in single precision, not rounded decimals: 0.8F + 0.1F is 0.90000004F.
    // Computing the volume another way, such as from a step number, would break these exact
    // comparisons.
    const float louder[] = {0.90000004F, 1.0F, 1.1F, 1.2F, 1.3000001F, 1.4000001F, 1.5000001F};
    for (int step = 0; step < 7; ++step) {
        // Each step goes 30 pixels higher and one column to the right, because moving along the
        // anchor's own column changes nothing.
        drag.To(static_cast<float>(step + 1), -30.0F * static_cast<float>(step + 1));
        EXPECT_EQ(drag.Volume(), louder[step]) << step;
        EXPECT_EQ(drag.Cell(), 9 + step);
    }
    EXPECT_EQ(drag.PlayerVolume(), 1.4000001F) << "the top is not handed to the player";
    // An eighth step at the top leaves the volume where it is.
    drag.To(8, -240);
    EXPECT_EQ(drag.Volume(), 1.5000001F);
}

TEST(Knob, DownwardsStepsSofterToZeroSkippingCellSix) {
    MediaBox box;
    KnobDrag drag(box);
    const float softer[] = {0.7F,        0.59999996F, 0.49999997F, 0.39999998F,
                            0.29999998F, 0.19999999F, 0.09999999F, 0.0F};
    // The cells fit ten times the volume cut to a whole number, but not below 1: 0.59999996 gives
    // 5, so 6 is skipped, and 0.09999999 still shows 1.
    const int cells[] = {7, 5, 4, 3, 2, 1, 1, 1};
    for (int step = 0; step < 8; ++step) {
        // The vertical anchor stays: every frame off the column steps again.
        drag.To(static_cast<float>(step + 1), 30);
        EXPECT_EQ(drag.Volume(), softer[step]) << step;
        EXPECT_EQ(drag.Cell(), cells[step]) << step;
    }
    // The bottom value does reach the player, unlike the top one.
    EXPECT_EQ(drag.PlayerVolume(), 0.0F);
}

TEST(Knob, LeftwardsStepsOncePerThirtyPixelsAndAlongTheAnchorsRowNothing) {
    MediaBox box;
    KnobDrag drag(box);
    drag.To(200, 0);   // along the anchor's row
    drag.To(0, -200);  // along its column
    EXPECT_EQ(drag.Volume(), 0.8F);
    // Nineteen moves of 5 pixels pass 30, 60 and 90 once each, so there are three steps: 0.8 to
    // 0.7, 0.6 and 0.5, which is 0.49999997 in floats. The row is 1 because nothing happens on the
    // anchor's own row.
    for (float dx = -5; dx >= -95; dx -= 5) {
        drag.To(dx, 1);
    }
    EXPECT_EQ(drag.Volume(), 0.49999997F);
}

TEST(Knob, RightwardsHeldPastTheAnchorStepsOnEveryNewRow) {
    MediaBox box;
    KnobDrag drag(box);
    std::vector<float> volumes;
    for (int frame = 0; frame < 9; ++frame) {
        // The column stays 40 past the anchor while the row alternates between 1 and 2, so each
        // move lands on a new row and steps. Seven steps reach the top and the last two add
        // nothing.
        drag.To(40, frame % 2 == 0 ? 1.0F : 2.0F);
        volumes.push_back(drag.Volume());
    }
    EXPECT_EQ(volumes, (std::vector<float>{0.90000004F, 1.0F, 1.1F, 1.2F, 1.3000001F, 1.4000001F,
                                           1.5000001F, 1.5000001F, 1.5000001F}));
}

TEST(Knob, APressBesideTheKnobTurnsNothingUntilItSlidesOntoIt) {
    MediaBox box;
    const platform::Point knob = box->CentreOf("_volume");
    box->MouseDown({knob.x + 300, knob.y - 100});
    box->Frames(2);
    box->MouseMove({knob.x + 300, knob.y - 400});
    box->Frames(2);
    box->MouseMove({knob.x - 200, knob.y - 400});
    box->Frames(2);
    EXPECT_EQ(box->context.VolumeKnob.dragging, 0);
    EXPECT_EQ(box->context.VolumeKnob.volume, 0.8F);
    // The button has been down since the press beside the knob; touching the knob now starts the
    // drag, and the volume is still unchanged.
    box->MouseMove(knob);
    box->Frames(2);
    EXPECT_EQ(box->context.VolumeKnob.dragging, 1);
    box->MouseMove({knob.x + 1, knob.y - 30});
    box->Frames(2);
    EXPECT_EQ(box->context.VolumeKnob.volume, 0.90000004F);
    box->MouseUp({knob.x + 1, knob.y - 30});
    box->Frames(2);
    EXPECT_EQ(box->context.VolumeKnob.dragging, 0);
}

TEST(Playback, TheIgnoreButtonDuringAPlaybackEndsItAtOnceAndAsksAboutTheTalker) {
    MediaBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    testing::TempDir folder;
    const std::string path = (folder.Path() / "message.mov").string();
    // 45 pictures at 15 per second make a movie of three seconds, so it is still playing when
    // ignore is clicked.
    ASSERT_EQ(testing::MakeMovie("videotestsrc num-buffers=45 ! video/x-raw,framerate=15/1 ! "
                                 "jpegenc ! qtmux ! filesink location=" +
                                 path),
              "");
    const std::vector<std::uint8_t> movie = testing::ReadBytes(path);
    // As the reply dispatcher hands over a message from Anna.
    c.AppState.talkerName = "Anna";
    c.AppState.talkerCountry = "IT";
    c.AppState.talkerId = "0123456789abcdef0123456789abcdef";
    // The talker's name, country and id have to be in AppState before this call, and the later
    // question about ignoring takes the name Anna from there.
    ShowLastTalker(c);
    c.serviceController->RiproduciVideo(movie);
    ASSERT_TRUE(c.PlayerState.Is(PlayerWord::sento));

    box->Click("bottone_ignore");
    EXPECT_TRUE(c.PlayerState.Is(PlayerWord::fermo));
    EXPECT_FALSE(box->Shows("_last_talker"));
    const platform::View* preview = box->harness.shell.views.ViewWithTag(PreviewTag);
    ASSERT_NE(preview, nullptr) << "the player is still shown";
    EXPECT_FALSE(preview->hidden);
    const platform::AlertView* question = box->harness.shell.views.TopAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), "ARE YOU SURE TO IGNORE:\nAnna");
}

}  // namespace
}  // namespace velmora
