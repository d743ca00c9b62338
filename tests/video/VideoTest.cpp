/*
 * Runs the capture and playback components over test cameras and microphones, from opening the
 * devices to the command in UploadQueue and from received movie bytes back to an idle player.
 * VideoBox wires both components to one harness and one AppContext, whose PlayerState,
 * RefreshScreen and UploadQueue the tests read to see what happened. Work that finishes on other
 * threads shows up only while frames are run, so the tests wait with FramesUntil instead of
 * checking straight away. The Playing fixture first records a real message with Capture and then
 * feeds it to Playback, which stops the camera session for the length of a playback and starts it
 * again at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "box/LastTalker.h"
#include "core/AssetTables.h"
#include "core/SplitString.h"
#include "core/ViewTags.h"
#include "server/codec/Base64.h"
#include "server/protocol/Protocol.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/TestDevices.h"
#include "ui/Lookup.h"
#include "video/Capture.h"
#include "video/Playback.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using platform::DeviceChoice;
using testing::ReadBytes;

// Two cameras by default, so that CameraToggle has another one to switch to; the single-camera
// case passes 1.
platform::GstMediaOptions Devices(DeviceChoice camera, DeviceChoice microphone, int cameras = 2) {
    platform::GstMediaOptions options = testing::TestDevices(camera, microphone);
    options.testCameras = cameras;
    return options;
}

// One box on a 568-point screen with its video components over the test devices.
struct VideoBox {
    explicit VideoBox(platform::GstMediaOptions options = Devices(DeviceChoice::test,
                                                                  DeviceChoice::test),
                      Settings settings = {})
        : harness({}, std::move(settings), std::move(options)) {
        harness.Launch();
        context.AppState.screenLong = 568;
        // The channel and the uuid below are what the queued commands are checked against.
        context.AppState.channel = 7;
        context.DeviceInfo.uuid = "0123456789abcdef0123456789abcdef";
        InitFlagTable(context);
    }

    // Runs hand-overs and frames until the condition holds; false after the time-out.
    bool FramesUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds timeout = 15s) {
        return harness.FramesUntil(condition, timeout);
    }

    // A loaded machine can take seconds to bring the first pictures; a preview that is not
    // to move is watched for a short while only.
    bool PreviewMoves(std::chrono::milliseconds timeout = 15s) {
        // Any change from the frame held at the time of the call counts as movement.
        auto before = capture.PreviewLayer->CurrentFrame();
        return FramesUntil([&] { return capture.PreviewLayer->CurrentFrame() != before; }, timeout);
    }

    // Holds "talk" for the time given and answers the queued command's fields.
    std::vector<std::string> Record(std::chrono::milliseconds held) {
        // Counting from the length before the start lets the wait see the new command. Call this
        // with an empty queue, because TakeFirst below takes the oldest command, not the newest.
        const std::size_t queued = context.UploadQueue->Length();
        capture.StartVideoRec();
        std::this_thread::sleep_for(held);
        capture.FermaRegistrazione();
        if (!FramesUntil([&] { return context.UploadQueue->Length() > queued; })) {
            // An empty answer stands for the time-out; callers check for four fields before they
            // index.
            return {};
        }
        return SplitString(protocol::FieldSeparator, *context.UploadQueue->TakeFirst());
    }

    // The last subview is the one drawn on top; null when there are no overlays.
    const platform::View* TopOverlay() {
        auto& overlays = harness.shell.views.MainView().Subviews();
        return overlays.empty() ? nullptr : overlays.back().get();
    }

    // The order of these members matters: context refers into harness, folder logs to it, capture
    // uses folder, and playback uses capture and folder. They are built from top to bottom and
    // destroyed in reverse, so nothing outlives what it refers to.
    testing::ShellHarness harness;
    AppContext& context = harness.context;
    TemporaryFolder folder{*harness.log};
    Capture capture{context, *harness.media, harness.shell.views, harness.shell.viewController,
                    folder};
    // The callback takes the last talker's name and flags off the screen when a playback ends;
    // PlayToTheEnd checks that they are gone.
    Playback playback{context, *harness.media, harness.shell.views,
                      capture, folder,         [this] { ClearLastTalker(context); }};
};

// Leaves the decoded movie in check.mov, where a caller can examine it further until the next call
// overwrites it.
testing::MovieFacts Discover(const std::string& base64, const TemporaryFolder& folder) {
    const std::string path = folder.PathOf("check.mov");
    const std::string bytes = Base64Decode(base64);
    // The unnamed stream is closed at the end of this statement, so the probe below reads a fully
    // written file.
    std::ofstream(path, std::ios::binary) << bytes;
    return testing::DiscoverMovie(path);
}

TEST(Capture, EachPairOfDeviceOutcomesShowsItsAlert) {
    struct Case {
        DeviceChoice camera;
        DeviceChoice microphone;
        const char* alert;
    };
    // The nine rows are the full three by three table of outcomes. A missing device outranks a
    // failing one: with no camera and a failing microphone, the alert speaks of the missing camera
    // alone.
    const Case cases[] = {
        {DeviceChoice::none, DeviceChoice::none, "Couldn't find a video and audio capture device."},
        {DeviceChoice::none, DeviceChoice::test, "Couldn't find a video capture device."},
        {DeviceChoice::none, DeviceChoice::failing, "Couldn't find a video capture device."},
        {DeviceChoice::test, DeviceChoice::none, "Couldn't find an audio capture device."},
        {DeviceChoice::failing, DeviceChoice::none, "Couldn't find an audio capture device."},
        {DeviceChoice::failing, DeviceChoice::failing,
         "An error as occured.\nCheck your mic and camera."},
        {DeviceChoice::failing, DeviceChoice::test, "An error as occured.\nCheck your camera."},
        {DeviceChoice::test, DeviceChoice::failing, "An error as occured.\nCheck your mic."},
        {DeviceChoice::test, DeviceChoice::test, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alert != nullptr ? test.alert : "no alert");
        VideoBox box(Devices(test.camera, test.microphone));
        box.capture.StartCaptureSession();
        const platform::AlertView* alert = box.harness.shell.views.TopAlert();
        if (test.alert == nullptr) {
            EXPECT_EQ(alert, nullptr);
        } else {
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->Title(), "Velmora");
            EXPECT_EQ(alert->Message(), test.alert);
        }
        // The session runs with whatever inputs it got, the preview behind every overlay.
        EXPECT_TRUE(box.capture.CaptureSession->IsRunning());
        const auto& overlays = box.harness.shell.views.MainView().Subviews();
        // Checked before front() is read, which is undefined on an empty list.
        ASSERT_FALSE(overlays.empty());
        EXPECT_EQ(overlays.front()->tag, PreviewTag);
        if (test.camera == DeviceChoice::test) {
            EXPECT_TRUE(box.PreviewMoves());
        } else {
            // With no camera or a failing one, the preview has to hold still for the whole second.
            EXPECT_FALSE(box.PreviewMoves(1s));
        }
    }
}

TEST(Capture, PreviewFillsTheBoxScreenOfTheScreenClass) {
    struct Case {
        int screenLong;
        platform::Rect rect;
    };
    for (const Case& test : {Case{480, {38, 20, 152, 136}}, Case{568, {39, 22, 151, 136}},
                             Case{1024, {75, 41, 305, 274}}}) {
        VideoBox box;
        // Replaces the 568 set by VideoBox, and has to come before the start, which lays out the
        // preview.
        box.context.AppState.screenLong = test.screenLong;
        box.capture.StartCaptureSession();
        const platform::View* preview = box.harness.shell.views.ViewWithTag(PreviewTag);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->frame.x, test.rect.x);
        EXPECT_EQ(preview->frame.y, test.rect.y);
        EXPECT_EQ(preview->frame.width, test.rect.width);
        EXPECT_EQ(preview->frame.height, test.rect.height);
        // Stopping takes the preview view away as well as ending the session.
        box.capture.StopCaptureSession();
        EXPECT_EQ(box.harness.shell.views.ViewWithTag(PreviewTag), nullptr);
        EXPECT_FALSE(box.capture.CaptureSession->IsRunning());
    }
}

TEST(Capture, ARecordingIsQueuedAsReCVelmoraWithTheChannelWhenItFinished) {
    VideoBox box;
    box.capture.StartCaptureSession();
    ASSERT_TRUE(box.PreviewMoves());

    // Held time is measured around the start and the stop rather than taken as one second, because
    // the sleep can overrun; the movie's length and picture count are compared with it.
    const auto begun = std::chrono::steady_clock::now();
    box.capture.StartVideoRec();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::parlo));
    std::this_thread::sleep_for(1s);
    // Cleared just before the stop, so the 1 expected below must have been set by the stop or by
    // what follows it.
    box.context.RefreshScreen = 0;
    box.capture.FermaRegistrazione();
    const std::chrono::duration<double> held = std::chrono::steady_clock::now() - begun;
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo));
    EXPECT_EQ(box.context.ScreenState, ScreenWord::Idle);
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.UploadQueue->Length() == 1; }));
    // The recording's thread removes the movie last, after queueing it and asking for the
    // LCD to be rebuilt.
    EXPECT_TRUE(box.FramesUntil([&] {
        return !std::filesystem::exists(box.folder.PathOf("temp_invio.mov"));
    })) << "the recorded movie was left behind";
    EXPECT_EQ(box.context.RefreshScreen, 1);
    EXPECT_TRUE(box.PreviewMoves()) << "recording stopped the preview";

    // The first command is left in the queue, which is why the next wait is for a length of two.
    // It also shows that a second recording can start without restarting the session.
    box.capture.StartVideoRec();
    std::this_thread::sleep_for(500ms);
    box.context.AppState.channel = 12;  // the second one finishes on another channel
    box.capture.FermaRegistrazione();
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.UploadQueue->Length() == 2; }));

    // The fields are the command word, the channel, the movie in Base64 and the device's uuid.
    const auto first = SplitString(protocol::FieldSeparator, *box.context.UploadQueue->TakeFirst());
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "ReCVelmora");
    EXPECT_EQ(first[1], "7");
    EXPECT_EQ(first[3], box.context.DeviceInfo.uuid);
    const testing::MovieFacts movie = Discover(first[2], box.folder);
    EXPECT_TRUE(movie.hasVideo);
    EXPECT_TRUE(movie.hasAudio);
    EXPECT_NEAR(movie.seconds, held.count(), 0.3);
    // Five pictures a second: frames at least a fifth of a second apart.
    const int pictures = testing::ReadVideoSamples(box.folder.PathOf("check.mov")).count;
    // Holding for 1.0 s should give about 5 pictures, and the margin accepts 4 to 6; it absorbs
    // the delay at the start and the stop.
    EXPECT_NEAR(pictures, held.count() * 5, 1.5);

    const auto second =
        SplitString(protocol::FieldSeparator, *box.context.UploadQueue->TakeFirst());
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[1], "12");
}

// Calls DidFinishRecording directly with a prepared path and error, so no device is needed and
// endings that are hard to provoke can be tried one by one.
TEST(Capture, OnlyARecordingThatFinishedIsQueuedAndItsFileGoes) {
    enum class AtPath { movie, nothing, folder };
    struct Case {
        const char* name;
        std::optional<platform::RecordingError> error;
        AtPath atPath;
        bool queued;
    };
    using Reason = platform::RecordingStopReason;
    // An error does not by itself mean a lost recording. The last field of RecordingError says
    // whether the movie was finished: true or no value lets it be queued, and false holds it back.
    // The file must also be readable, whatever the error says.
    const Case cases[] = {
        {"stopped by talk", std::nullopt, AtPath::movie, true},
        {"at a limit", platform::RecordingError{Reason::maximumDurationReached, "", true},
         AtPath::movie, true},
        {"saying nothing on success", platform::RecordingError{Reason::failed, "", std::nullopt},
         AtPath::movie, true},
        {"failed", platform::RecordingError{Reason::failed, "", false}, AtPath::movie, false},
        {"file missing", std::nullopt, AtPath::nothing, false},
        {"a folder that cannot be read as a movie", std::nullopt, AtPath::folder, false},
    };
    VideoBox box(Devices(DeviceChoice::none, DeviceChoice::none));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = box.folder.PathOf("temp_invio.mov");
        if (test.atPath == AtPath::movie) {
            std::ofstream(path) << "movie";
        } else if (test.atPath == AtPath::folder) {
            // The path exists but reading it as a file fails. The folder is expected to be gone
            // afterwards too, just like a movie that was queued.
            std::filesystem::create_directory(path);
        }
        RecordingFinished finished(box.context);
        finished.DidFinishRecording(path, test.error);
        // Read without waiting, so the command must be in the queue by the time DidFinishRecording
        // returns. Taking it also leaves the queue empty for the next case.
        const auto command = box.context.UploadQueue->TakeFirst();
        EXPECT_EQ(command.has_value(), test.queued);
        if (command) {
            EXPECT_EQ(SplitString(protocol::FieldSeparator, *command)[2], Base64Encode("movie", 5));
        }
        // A failed recording stays until the next one removes it.
        EXPECT_EQ(std::filesystem::exists(path), test.atPath == AtPath::movie && !test.queued);
        // Clears the movie kept by the "failed" case; without this the "file missing" case after
        // it would find that movie and queue it.
        std::filesystem::remove(path);
    }
}

// Recordings finish one after another on one thread, so the last one queued tells that
// none of the earlier ones was.
TEST(Capture, ShortTapsAndStartsUnderTheFreeSpaceMinimumQueueNothing) {
    // Shared with the freeSpace callback, which is copied into the options; atomic so that the
    // amount can change here while the media code may be reading it on another thread.
    auto free = std::make_shared<std::atomic<std::uint64_t>>(UINT64_MAX);
    platform::GstMediaOptions options = Devices(DeviceChoice::test, DeviceChoice::test);
    options.freeSpace = [free](const std::string&) { return free->load(); };
    VideoBox box(options);
    box.capture.StartCaptureSession();
    ASSERT_TRUE(box.PreviewMoves());
    struct Take {
        const char* name;
        std::uint64_t freeBytes;
        std::chrono::milliseconds held;
    };
    // The minimum is inclusive: 1048575 bytes is one short and is turned down, while 1048576 is
    // enough. The middle take has ample space, so its length alone keeps it out of the queue.
    for (const Take& take :
         {Take{"under the minimum", 1048575, 400ms}, Take{"tap of 0 ms", UINT64_MAX, 0ms},
          Take{"at the minimum", 1048576, 400ms}}) {
        SCOPED_TRACE(take.name);
        *free = take.freeBytes;
        box.capture.StartVideoRec();
        std::this_thread::sleep_for(take.held);
        box.capture.FermaRegistrazione();
        // Waits for the output to come to rest, so that the takes do not overlap and one take's
        // free space does not affect another.
        ASSERT_TRUE(box.FramesUntil([&] { return !box.capture.MovieFileOutput->IsRecording(); }));
    }
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.UploadQueue->Length() > 0; }));
    EXPECT_EQ(box.context.UploadQueue->Length(), 1u);
    const auto command =
        SplitString(protocol::FieldSeparator, *box.context.UploadQueue->TakeFirst());
    ASSERT_EQ(command.size(), 4u);
    // One command could have come from any of the takes; finding both picture and sound shows that
    // it holds a proper recording.
    const testing::MovieFacts movie = Discover(command[2], box.folder);
    EXPECT_TRUE(movie.hasVideo && movie.hasAudio);
}

TEST(Capture, AnOldMovieThatCannotBeRemovedIsLoggedKeptAsTheErrorAndRecordingGoesOn) {
    VideoBox box;
    box.capture.StartCaptureSession();
    ASSERT_TRUE(box.PreviewMoves());
    // Puts a folder with something in it where the old movie would be, since a plain remove fails
    // on a folder that is not empty.
    std::filesystem::create_directories(box.folder.PathOf("temp_invio.mov") + "/held");
    // Drops anything left from starting the session, so the error seen below comes from
    // StartVideoRec.
    box.capture.error.reset();
    box.capture.StartVideoRec();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::parlo));
    ASSERT_TRUE(box.capture.error);
    EXPECT_FALSE(box.capture.error->description.empty());
    EXPECT_TRUE(box.harness.log->Contains("Errore di file manager."));
    box.capture.FermaRegistrazione();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo));
}

TEST(Capture, HoldingTalkPastTheLimitGivesTenSecondsQueuedAtTheLimit) {
    VideoBox box;
    box.capture.StartCaptureSession();
    ASSERT_TRUE(box.PreviewMoves());
    const auto start = std::chrono::steady_clock::now();
    box.capture.StartVideoRec();
    // The stop has not been called yet, so the command must come from the limit itself. The 14 s
    // allow for the ten seconds of recording plus the time to finish and queue the movie.
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.UploadQueue->Length() == 1; }, 14s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 12s);
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::parlo)) << "talk is still held";
    box.capture.FermaRegistrazione();
    const auto command =
        SplitString(protocol::FieldSeparator, *box.context.UploadQueue->TakeFirst());
    ASSERT_EQ(command.size(), 4u);
    // The margin allows for the limit falling between two samples.
    EXPECT_NEAR(Discover(command[2], box.folder).seconds, 10.0, 0.4);
}

TEST(Capture, CameraToggleSwitchesBetweenTwoCamerasAndIgnoresASingleOne) {
    VideoBox one(Devices(DeviceChoice::test, DeviceChoice::test, 1));
    one.capture.StartCaptureSession();
    auto only = one.capture.VideoInputDevice;
    one.capture.CameraToggle();
    // Compares the input object itself: with one camera it must not even be reopened.
    EXPECT_EQ(one.capture.VideoInputDevice, only);

    VideoBox two;
    two.capture.StartCaptureSession();
    // The session begins with the back camera, so the first toggle goes to the front and the
    // second returns.
    EXPECT_EQ(two.capture.VideoInputDevice->Device().position, platform::CameraPosition::back);
    two.capture.CameraToggle();
    EXPECT_EQ(two.capture.VideoInputDevice->Device().position, platform::CameraPosition::front);
    EXPECT_TRUE(two.PreviewMoves());
    two.capture.CameraToggle();
    EXPECT_EQ(two.capture.VideoInputDevice->Device().position, platform::CameraPosition::back);
}

TEST(Capture, ACameraToggleThatCannotOpenTheOtherCameraKeepsTheFirst) {
    platform::GstMediaOptions options = Devices(DeviceChoice::test, DeviceChoice::test);
    // The front camera is listed but refuses to open, so the toggle fails after it has already
    // picked its target.
    options.busyTestDevices = {"test-camera-front"};
    VideoBox box(options);
    box.capture.StartCaptureSession();
    const auto back = box.capture.VideoInputDevice;
    ASSERT_NE(back, nullptr);
    box.capture.CameraToggle();
    EXPECT_TRUE(box.capture.error);
    // The same input object must still be in place; a toggle that let go of the old camera before
    // opening the new one would leave the session without pictures.
    EXPECT_EQ(box.capture.VideoInputDevice, back);
    EXPECT_TRUE(box.capture.CaptureSession->IsRunning());
    EXPECT_TRUE(box.PreviewMoves()) << "the camera was dropped";
}

TEST(Capture, KnobVolumeBelowTheTopIsAppliedAndTheTopLeavesIt) {
    VideoBox box;
    box.context.VolumeKnob.volume = 0.8f;
    box.capture.CambiaRadioVolume();
    EXPECT_FLOAT_EQ(box.harness.media->PlayerVolume(), 0.8f);
    // The volume set by the first call must remain: 1.5 is neither applied nor cut down to a top
    // value.
    box.context.VolumeKnob.volume = 1.5f;
    box.capture.CambiaRadioVolume();
    EXPECT_FLOAT_EQ(box.harness.media->PlayerVolume(), 0.8f);
}

Settings PlaybackBoundOf(long seconds) {
    Settings settings;
    settings.longestPlaybackSeconds = seconds;
    return settings;
}

// Gives each test a running session and a genuine one-second message in movie, recorded through
// Capture, so playback is tried on the same kind of bytes that a box sends.
class Playing : public ::testing::Test {
  protected:
    void SetUp() override {
        box.capture.StartCaptureSession();
        ASSERT_TRUE(box.PreviewMoves());
        movie = RecordMessage(1s);
    }

    ByteBuffer RecordMessage(std::chrono::milliseconds held) {
        const auto command = box.Record(held);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. A failed recording gives an empty buffer.
        EXPECT_EQ(command.size(), 4u);
        const std::string bytes = command.size() == 4 ? Base64Decode(command[2]) : "";
        return ByteBuffer(bytes.begin(), bytes.end());
    }

    // The length must not exceed the movie's size, or the end iterator would lie past the buffer.
    ByteBuffer Cut(std::size_t length) const {
        return ByteBuffer(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(length));
    }

    enum class Ending { byItself, byFermaVideo };

    // Plays the bytes as a received message and checks that the playback ends with every
    // step of FermaVideo.
    void PlayToTheEnd(const ByteBuffer& bytes, Ending ending = Ending::byItself) {
        // Puts a name and flags on the screen first; otherwise the checks that they are gone at
        // the end would pass without proving anything.
        box.context.AppState.talkerName = "Anna";
        box.context.AppState.talkerCountry = "IT";
        ShowLastTalker(box.context);
        box.playback.RiproduciVideo(bytes);
        EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento));
        EXPECT_FALSE(box.capture.CaptureSession->IsRunning());
        const platform::View* top = box.TopOverlay();
        ASSERT_EQ(top, box.playback.PlayerView.get());
        // The preview view stays in place while its session is stopped, and the player has to
        // cover it exactly.
        const platform::View* preview = box.harness.shell.views.ViewWithTag(PreviewTag);
        EXPECT_EQ(top->frame.x, preview->frame.x);
        EXPECT_EQ(top->frame.y, preview->frame.y);
        EXPECT_EQ(top->frame.width, preview->frame.width);
        EXPECT_EQ(top->frame.height, preview->frame.height);

        // Cleared after the playback has begun, so the 1 checked below belongs to its end.
        box.context.RefreshScreen = 0;
        if (ending == Ending::byFermaVideo) {
            // FermaVideo must finish on the calling thread: the state is checked before another
            // frame runs. When the playback ends by itself, the frames in the wait below carry the
            // signal.
            box.playback.FermaVideo();
            EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo)) << "not at once";
        }
        ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));
        EXPECT_EQ(box.playback.Player, nullptr);
        EXPECT_EQ(box.playback.PlayerView, nullptr);
        // The preview carries a tag, so finding a tagged view on top again tells that the player's
        // view was taken away.
        EXPECT_NE(box.TopOverlay()->tag, 0) << "the player view is still shown";
        for (const char* name : {"_flag_talker1", "_flag_talker2"}) {
            EXPECT_EQ(SpriteIdByName(box.context, name), -1);
        }
        EXPECT_EQ(TextIdByName(box.context, "_last_talker"), -1);
        EXPECT_EQ(box.context.RefreshScreen, 1);
        EXPECT_TRUE(box.capture.CaptureSession->IsRunning());
        EXPECT_TRUE(box.PreviewMoves());
    }

    // The bound of 2 s is longer than the one-second message, which can therefore end by itself,
    // and short enough to cut off the ten-minute movie quickly.
    VideoBox box{Devices(DeviceChoice::test, DeviceChoice::test), PlaybackBoundOf(2)};
    ByteBuffer movie;
};

TEST_F(Playing, AMessagePlaysOverThePreviewAndItsEndResumesTheCamera) {
    PlayToTheEnd(movie);
    // The bytes are kept after the end, ready for ReplayLastMessage.
    EXPECT_EQ(box.playback.LastVideo, movie);
}

TEST_F(Playing, FermaVideoDuringAPlaybackEndsItAtOnceWithTheSameSteps) {
    PlayToTheEnd(movie, Ending::byFermaVideo);
}

TEST_F(Playing, BytesThePlayerCannotPlayEndThePlaybackTheSameWay) {
    const std::string garbage = "no movie in these bytes";
    struct Case {
        const char* name;
        ByteBuffer bytes;
    };
    // The three run on the same box, so an ending that left something behind would also upset the
    // next case.
    for (const Case& test :
         {Case{"garbage", ByteBuffer(garbage.begin(), garbage.end())},
          Case{"cut before the movie box", Cut(100)}, Case{"cut at half", Cut(movie.size() / 2)}}) {
        SCOPED_TRACE(test.name);
        PlayToTheEnd(test.bytes);
    }
}

TEST_F(Playing, AMessageThatPlaysPastTheLongestPlaybackEndsThere) {
    const std::string path = box.folder.PathOf("long.mov");
    // The helper answers an error text, and an empty one means the movie was made.
    ASSERT_EQ(testing::MakeTenMinuteMovie(path), "");
    const auto begun = std::chrono::steady_clock::now();
    PlayToTheEnd(ReadBytes(path));
    // This is the lower edge: the playback must last the full bound. The wait inside PlayToTheEnd
    // sets the upper one, failing if the player is not idle within 15 s.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 2s);
}

TEST_F(Playing, OfTwoMessagesInARowTheLatestOverwritesTheFileAndIsReplayed) {
    const std::string file = box.folder.PathOf("temp_ricevi.mov");
    PlayToTheEnd(movie);
    const ByteBuffer second = RecordMessage(500ms);
    // If both messages were equal, the checks on the file and on LastVideo could not tell which
    // one was there.
    ASSERT_NE(second, movie);
    box.playback.RiproduciVideo(second);
    // Read straight after the call, so the new bytes must have replaced the old file before
    // RiproduciVideo returns.
    EXPECT_EQ(ReadBytes(file), second);
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));
    EXPECT_EQ(box.playback.LastVideo, second);

    box.playback.ReplayLastMessage();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento));
    EXPECT_EQ(ReadBytes(file), second);
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));
}

TEST_F(Playing, AnEndedPlaybacksLateSignalLeavesTheNextOnePlaying) {
    const std::string garbage = "no movie in these bytes";
    box.playback.RiproduciVideo(ByteBuffer(garbage.begin(), garbage.end()));
    // Its failure is handed to the main thread, which has not run it yet.
    const auto end = std::chrono::steady_clock::now() + 5s;
    // No frame is run in this loop, on purpose: a frame would deliver the failure and end the
    // playback before the test gets to do so.
    while (!box.harness.log->Contains("movie player") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    // The log line may come shortly before the hand-over, so this leaves time for the signal to be
    // waiting.
    std::this_thread::sleep_for(100ms);
    box.playback.FermaVideo();
    box.playback.RiproduciVideo(movie);
    // Runs the waiting signal of the first playback while the second is on. It must be recognised
    // as belonging to a player that is gone.
    box.harness.Frame();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento)) << "ended by the earlier signal";
    EXPECT_NE(box.playback.Player, nullptr);
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));
}

TEST_F(Playing, APreviewShownDuringAPlaybackGoesBehindThePlayer) {
    box.playback.RiproduciVideo(movie);
    box.capture.StopCaptureSession();
    // The stop removed the preview view and this start adds a new one, which must go in at the
    // back: simply added last, it would cover the player.
    box.capture.StartCaptureSession();
    EXPECT_EQ(box.TopOverlay(), box.playback.PlayerView.get());
    EXPECT_EQ(box.harness.shell.views.MainView().Subviews().front()->tag, PreviewTag);
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));
}

TEST_F(Playing, ReplayPlaysTheLastMessageOnlyWhileIdle) {
    box.playback.ReplayLastMessage();
    EXPECT_EQ(box.playback.Player, nullptr) << "replay before any message";

    box.playback.RiproduciVideo(movie);
    // Kept to compare with afterwards; a replay that restarted the message would have put another
    // player here.
    auto* player = box.playback.Player.get();
    box.playback.ReplayLastMessage();
    EXPECT_EQ(box.playback.Player.get(), player) << "replay while sento";
    ASSERT_TRUE(box.FramesUntil([&] { return box.context.PlayerState.Is(PlayerWord::fermo); }));

    // Sets the talking state by hand, without a recording, so the state alone has to hold the
    // replay back.
    box.context.PlayerState.Set(PlayerWord::parlo);
    box.playback.ReplayLastMessage();
    EXPECT_EQ(box.playback.Player, nullptr) << "replay while parlo";

    // Back to idle with the message still kept: the refused replays must not have lost it.
    box.context.PlayerState.Set(PlayerWord::fermo);
    box.playback.ReplayLastMessage();
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento));
    EXPECT_EQ(box.playback.LastVideo, movie);
}

TEST_F(Playing, FermaVideoWhileIdleStartsNothing) {
    // Stopped first, so that a FermaVideo which wrongly ran its closing steps would be seen
    // restarting the camera or asking for a screen refresh.
    box.capture.StopCaptureSession();
    box.context.RefreshScreen = 0;
    box.playback.FermaVideo();
    EXPECT_FALSE(box.capture.CaptureSession->IsRunning());
    EXPECT_EQ(box.context.RefreshScreen, 0);
}

}  // namespace
}  // namespace velmora
