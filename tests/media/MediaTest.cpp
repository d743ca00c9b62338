/*
 * Runs the GStreamer media system on test devices, from capture through recording to playback. A
 * session takes inputs, a preview sink and a movie output, and the movies it or a test pipeline
 * writes are then inspected or played. Outcomes arrive asynchronously, so the tests wait on
 * FinishedRecording, CountingSink or Signals with a timeout instead of reading a result straight
 * after a call. Recording and playback run in real time, which is why lengths are compared with a
 * tolerance.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "platform/media/gst/GstMedia.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDevices.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;
using testing::CountingSink;
using testing::FinishedRecording;
using testing::TestDevices;

class Media : public ::testing::Test {
  protected:
    // Tests change the options before passing them in, to replace the free space reading, shorten
    // the wait for a player to get ready, or count the sounds played.
    std::shared_ptr<MediaSystem> System(GstMediaOptions options = TestDevices()) {
        return CreateGstMediaSystem(std::move(options), log_);
    }

    // A running session with the default camera and microphone, a preview and an output.
    struct Running {
        std::unique_ptr<CaptureSession> session;
        std::shared_ptr<MovieFileOutput> output;
        // Filled by this initializer, because the braces in Start give only the session and the
        // output.
        std::shared_ptr<CountingSink> preview = std::make_shared<CountingSink>();
    };
    // Needs a default device of both kinds, as the result of DefaultDevice is dereferenced
    // unchecked. If an input cannot be made, std::get throws and the test ends here instead of
    // running on with half a session.
    Running Start(MediaSystem& media) {
        Running running{media.CreateSession(), media.CreateMovieFileOutput()};
        for (auto kind : {MediaKind::video, MediaKind::audio}) {
            auto input = media.CreateInput(*media.DefaultDevice(kind));
            running.session->AddInput(std::get<std::shared_ptr<CaptureInput>>(input));
        }
        running.session->SetPreviewSink(running.preview);
        running.session->AddOutput(running.output);
        running.session->SetPreset(SessionPreset::low);
        running.session->StartRunning();
        return running;
    }

    std::string Path(const char* name) const { return folder_ / name; }

    testing::StreamingThreadsHold streamingThreads_;  // outlives every pipeline of the test
    std::shared_ptr<CapturedLog> log_ = std::make_shared<CapturedLog>();
    testing::TempDir folder_;
};

TEST_F(Media, TestDevicesAreTwoCamerasWithPositionsAndOneMicrophone) {
    auto media = System();
    auto cameras = media->Devices(MediaKind::video);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].position, CameraPosition::back);
    EXPECT_EQ(cameras[1].position, CameraPosition::front);
    EXPECT_EQ(media->Devices(MediaKind::audio).size(), 1u);
    // The default camera is the first one listed, here the one at the back.
    EXPECT_EQ(media->DefaultDevice(MediaKind::video)->id, cameras[0].id);
}

TEST_F(Media, NoDevicesAndFailingDevices) {
    auto none = System(TestDevices(DeviceChoice::none, DeviceChoice::none));
    EXPECT_FALSE(none->DefaultDevice(MediaKind::video));
    EXPECT_FALSE(none->DefaultDevice(MediaKind::audio));

    // A failing device is still listed and can be the default; the error shows only when an input
    // is made from it. Callers therefore have to handle both a missing device and a failed input.
    auto failing = System(TestDevices(DeviceChoice::failing, DeviceChoice::failing));
    for (auto kind : {MediaKind::video, MediaKind::audio}) {
        auto device = failing->DefaultDevice(kind);
        ASSERT_TRUE(device);
        EXPECT_TRUE(std::holds_alternative<MediaError>(failing->CreateInput(*device)));
    }
}

TEST_F(Media, SessionTakesOneInputOfEachKind) {
    auto media = System();
    auto session = media->CreateSession();
    auto cameras = media->Devices(MediaKind::video);
    auto first = std::get<std::shared_ptr<CaptureInput>>(media->CreateInput(cameras[0]));
    auto second = std::get<std::shared_ptr<CaptureInput>>(media->CreateInput(cameras[1]));
    session->AddInput(first);
    // Asked while the first camera holds the video place. Removing that input must free the place
    // again, or a session could never switch cameras.
    EXPECT_FALSE(session->CanAddInput(*second));
    session->RemoveInput(first);
    EXPECT_TRUE(session->CanAddInput(*second));
}

TEST_F(Media, RecordingGivesAMovieOfPictureAndSoundWhileThePreviewRunsOn) {
    auto media = System();
    auto running = Start(*media);
    // Waits for pictures to flow before recording, so that the start-up time of the pipeline does
    // not count towards the length compared below.
    ASSERT_TRUE(running.preview->WaitBeyond(3, 5s));
    auto finished = std::make_shared<FinishedRecording>();
    // These are durations and not rates: 1.0 / 5 and 1.0 / 15 stand for 5 and 15 pictures a
    // second.
    running.output->SetFrameDurations({1.0 / 5, 1.0 / 15});
    const auto begun = std::chrono::steady_clock::now();
    running.output->StartRecording(Path("movie.mov"), finished);
    EXPECT_TRUE(running.output->IsRecording());
    std::this_thread::sleep_for(1s);
    running.output->StopRecording();
    const std::chrono::duration<double> held = std::chrono::steady_clock::now() - begun;
    ASSERT_TRUE(finished->Wait(10s));
    EXPECT_FALSE(finished->error);
    EXPECT_FALSE(running.output->IsRecording());
    EXPECT_TRUE(finished->movie.readable);
    EXPECT_TRUE(finished->movie.hasVideo);
    EXPECT_TRUE(finished->movie.hasAudio);
    EXPECT_NE(finished->movie.videoCaps.find("image/jpeg"), std::string::npos);
    // The time held is measured around the start and stop calls. With the sleep of one second, a
    // movie of about 0.7 to 1.3 seconds passes.
    EXPECT_NEAR(finished->movie.seconds, held.count(), 0.3);
    // Pictures coded as YCbCr 4:2:0, which every MJPEG decoder reads.
    const testing::JpegCoding coding =
        testing::ReadJpegCoding(testing::ReadVideoSamples(Path("movie.mov")).first);
    // Each byte holds the horizontal and the vertical sampling factor of one component. 0x22
    // against 0x11 gives the brightness two samples each way for every one of the two colour
    // components, which is 4:2:0.
    EXPECT_EQ(coding.sampling, (std::vector<int>{0x22, 0x11, 0x11}));
    // In the Adobe marker a transform of 0 means that the components were stored without
    // conversion to YCbCr.
    EXPECT_NE(coding.adobeTransform, 0) << "RGB-coded pictures";

    // Counted anew after the recording has ended, so pictures from before or during it cannot
    // satisfy the wait.
    const int seen = running.preview->Count();
    EXPECT_TRUE(running.preview->WaitBeyond(seen + 3, 5s)) << "the preview stopped";
    EXPECT_EQ(running.preview->Last().width, 192);
    EXPECT_EQ(running.preview->Last().height, 144);
}

TEST_F(Media, RecordingEndsByItselfAtTheLimitsWithAMovieOfWhatItHolds) {
    struct Case {
        const char* name;
        // 0 sets no limit, so the second case records on until the disk check ends it.
        double longest;
        std::chrono::milliseconds diskFullAfter;  // 0: the disk never fills
        RecordingStopReason reason;
    };
    for (const Case& test :
         {Case{"longest duration", 1.5, 0ms, RecordingStopReason::maximumDurationReached},
          Case{"free disk space", 0, 1000ms, RecordingStopReason::diskFull}}) {
        SCOPED_TRACE(test.name);
        // Shared with the callback, which keeps its own reference, and atomic because the recorder
        // may read it while the test changes it. It starts far above the minimum of 1048576 set
        // below and later drops to 1048575, one byte under it.
        auto free = std::make_shared<std::atomic<std::uint64_t>>(UINT64_MAX);
        GstMediaOptions options = TestDevices();
        options.freeSpace = [free](const std::string&) { return free->load(); };
        auto media = System(options);
        auto running = Start(*media);
        ASSERT_TRUE(running.preview->WaitBeyond(1, 5s));
        running.output->SetMaxRecordedDuration(test.longest);
        running.output->SetMinFreeDiskSpace(1048576);
        auto finished = std::make_shared<FinishedRecording>();
        const auto begun = std::chrono::steady_clock::now();
        running.output->StartRecording(Path("limit.mov"), finished);
        if (test.diskFullAfter > 0ms) {
            std::this_thread::sleep_for(test.diskFullAfter);
            *free = 1048575;
        }
        // StopRecording is not called in this test, so only the limit itself can end the wait.
        ASSERT_TRUE(finished->Wait(10s));
        const std::chrono::duration<double> ended = std::chrono::steady_clock::now() - begun;
        ASSERT_TRUE(finished->error);
        EXPECT_EQ(finished->error->reason, test.reason);
        // Reaching a limit is reported as an error although the movie is good. The presence of an
        // error alone therefore does not mean that the recording was lost; this flag tells the two
        // apart.
        EXPECT_EQ(finished->error->finishedSuccessfully, true);
        EXPECT_TRUE(finished->movie.hasVideo);
        EXPECT_TRUE(finished->movie.hasAudio);
        // What was recorded until the limit was seen, at the next picture.
        const double limit = test.longest > 0
                                 ? test.longest
                                 : std::chrono::duration<double>(test.diskFullAfter).count();
        // With the limit of 1.5 the movie must last 1.2 to 1.8 seconds. In the disk case it must
        // last at least 0.7, and its upper bound is the measured time plus 0.2, since the
        // recording goes on until the drop is noticed.
        EXPECT_GE(finished->movie.seconds, limit - 0.3);
        EXPECT_LE(finished->movie.seconds, test.longest > 0 ? limit + 0.3 : ended.count() + 0.2);
    }
}

// A movie without a picture or without a sound, or whose file is not whole, is one no
// player takes: such a recording has failed. A short tap may still catch a picture and a
// sound in flight, and then holds a movie that plays.
TEST_F(Media, RecordingWithoutPictureOrSoundOrWithoutItsWholeFileFails) {
    struct Case {
        const char* name;
        std::chrono::milliseconds held;
        std::uint64_t freeBytes;
        bool fileRemoved;
        // True demands a failure. False leaves the outcome open, as a short tap may or may not
        // catch both tracks, but then a recording not reported as failed must hold picture and
        // sound.
        bool fails;
    };
    for (const Case& test : {Case{"tap of 0 ms", 0ms, UINT64_MAX, false, false},
                             Case{"tap of 20 ms", 20ms, UINT64_MAX, false, false},
                             Case{"tap of 60 ms", 60ms, UINT64_MAX, false, false},
                             Case{"started under the free space", 500ms, 1048575, false, true},
                             Case{"file removed meanwhile", 500ms, UINT64_MAX, true, true}}) {
        SCOPED_TRACE(test.name);
        GstMediaOptions options = TestDevices();
        // A fixed reading: 1048575 is one byte under the minimum set below, so that case is short
        // of space from the start.
        options.freeSpace = [free = test.freeBytes](const std::string&) { return free; };
        auto media = System(options);
        auto running = Start(*media);
        ASSERT_TRUE(running.preview->WaitBeyond(3, 5s));
        running.output->SetMaxRecordedDuration(10);
        running.output->SetMinFreeDiskSpace(1048576);
        auto finished = std::make_shared<FinishedRecording>();
        running.output->StartRecording(Path("short.mov"), finished);
        std::this_thread::sleep_for(test.held);
        if (test.fileRemoved) {
            // On Linux, removing the name does not disturb a writer that has the file open, so the
            // loss has to be noticed from the path and not from a failed write.
            std::filesystem::remove(Path("short.mov"));
        }
        running.output->StopRecording();
        ASSERT_TRUE(finished->Wait(10s));
        const bool failed = finished->error && finished->error->finishedSuccessfully == false;
        if (test.fails) {
            EXPECT_TRUE(failed);
        }
        if (!failed) {
            EXPECT_TRUE(finished->movie.hasVideo && finished->movie.hasAudio)
                << "a movie no player takes reported as finished";
        }
        // The cases share one path, so a file left behind could be taken for the movie of the next
        // case.
        std::filesystem::remove(Path("short.mov"));
    }
}

// The output belongs to a session that was never started, so no picture or sound can arrive. The
// failure has to come through the same finish report as any other; otherwise a caller waiting for
// it would hang.
TEST_F(Media, RecordingWithoutARunningSessionFails) {
    auto media = System();
    auto session = media->CreateSession();
    auto output = media->CreateMovieFileOutput();
    session->AddOutput(output);
    auto finished = std::make_shared<FinishedRecording>();
    output->StartRecording(Path("never.mov"), finished);
    ASSERT_TRUE(finished->Wait(5s));
    ASSERT_TRUE(finished->error);
    EXPECT_EQ(finished->error->finishedSuccessfully, false);
}

// Collects what a player tells, from whichever thread it calls. The callbacks hold a bare pointer
// to this object, so it must outlive the player they are given to.
class Signals {
  public:
    MoviePlayer::Callbacks Callbacks() {
        return {[this] { Set("end"); }, [this](const MediaError&) { Set("failure"); }};
    }
    // Returns as soon as anything has been told, even if that was before the call, and gives an
    // empty string on timeout.
    std::string Wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return !seen_.empty(); });
        return seen_;
    }

  private:
    void Set(std::string what) {
        std::lock_guard lock(mutex_);
        // Appended and not replaced, so a player that has signalled twice by the time of the read
        // shows as "endend" or "endfailure" and fails the comparison.
        seen_ += what;
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string seen_;
};

// A player of one file, its pictures counted and its signals kept.
struct Watched {
    // The sink, the callbacks and the bound are set before the caller plays, so no early picture
    // or signal is missed. A longestPlayback of 0 leaves the movie to run to its own end.
    Watched(MediaSystem& media, const std::string& path, double longestPlayback = 0)
        : player(media.CreatePlayer(path)) {
        player->SetVideoSink(view);
        player->SetCallbacks(signals.Callbacks());
        player->SetLongestPlayback(longestPlayback);
    }
    std::shared_ptr<CountingSink> view = std::make_shared<CountingSink>();
    Signals signals;
    std::unique_ptr<MoviePlayer> player;  // last: it goes before what it tells
};

TEST_F(Media, PlayerShowsTheMovieAndSignalsItsEndOrFailure) {
    auto media = System();
    {
        // Records the sample movie, stopped by its own limit of one second. The block ends the
        // capture session before the first player is made.
        auto running = Start(*media);
        running.output->SetMaxRecordedDuration(1);
        auto finished = std::make_shared<FinishedRecording>();
        running.output->StartRecording(Path("movie.mov"), finished);
        ASSERT_TRUE(finished->Wait(10s));
    }
    // The unnamed stream closes at the end of the statement, so the bytes are on file before a
    // player opens it. The next line leaves an empty file in the same way, and missing.mov is
    // never created.
    std::ofstream(Path("garbage.mov")) << "these bytes are no movie at all";
    std::ofstream(Path("empty.mov"));
    struct Case {
        const char* file;
        const char* signal;
        bool pictures;
    };
    for (const Case& test :
         {Case{"movie.mov", "end", true}, Case{"garbage.mov", "failure", false},
          Case{"empty.mov", "failure", false}, Case{"missing.mov", "failure", false}}) {
        SCOPED_TRACE(test.file);
        Watched watched(*media, Path(test.file));
        watched.player->Play();
        EXPECT_EQ(watched.signals.Wait(10s), test.signal);
        EXPECT_EQ(watched.view->Count() > 0, test.pictures);
    }
}

TEST_F(Media, MoviesAsPhonesRecordThemPlayToTheEndWithPictureAndSound) {
    std::atomic<int> sounds{0};
    GstMediaOptions options = TestDevices();
    options.soundPlayed = [&sounds] { ++sounds; };
    auto media = System(options);
    // One second of picture and of AAC sound, as another tool writes them.
    const std::string picture =
        "videotestsrc num-buffers=15 ! video/x-raw,width=160,height=120,framerate=15/1 ! ";
    // 43 buffers at the source's usual 1024 samples are 44032 samples, just under a second at
    // 44100 Hz and so level with the 15 pictures at 15 a second. The closing "m." links the sound
    // to the muxer named m in the first half.
    const std::string sound = " audiotestsrc num-buffers=43 ! audioconvert ! avenc_aac ! m.";
    struct Case {
        const char* file;
        const char* encoder;
        const char* muxer;
    };
    for (const Case& test :
         {Case{"h264.mov", "x264enc", "qtmux"}, Case{"h264.mp4", "x264enc", "mp4mux"},
          Case{"mjpeg.mov", "jpegenc", "qtmux"}}) {
        SCOPED_TRACE(test.file);
        ASSERT_EQ(testing::MakeMovie(picture + test.encoder + " ! " + test.muxer +
                                     " name=m ! filesink location=" + Path(test.file) + sound),
                  "");
        // One media system serves all three cases, so the count must start over or the sounds of
        // an earlier movie would hide a silent one.
        sounds = 0;
        Watched watched(*media, Path(test.file));
        watched.player->Play();
        EXPECT_EQ(watched.signals.Wait(10s), "end");
        // Asks for 10 of the 15 pictures, which leaves room for some dropped on a slow machine.
        EXPECT_GE(watched.view->Count(), 10);
        EXPECT_GT(sounds, 0) << "played without sound";
    }
}

// A pipe that a writer holds open and never writes to: playbin waits for its first bytes
// for ever, with neither an error nor an end, as it can on broken bytes.
TEST_F(Media, PlayerOfAMovieThatNeverGetsReadyFails) {
    GstMediaOptions options = TestDevices();
    // Shortens the wait for the first data to one second, so that the failure comes well inside
    // the five seconds allowed below.
    options.prerollSeconds = 1;
    auto media = System(options);
    const std::string path = Path("stalled.mov");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening for both reading and writing succeeds on Linux although nobody reads yet, where a
    // non-blocking open for writing alone would fail. It also keeps a writer on the pipe, so the
    // player sees no end of file.
    const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    Watched watched(*media, path);
    watched.player->Play();
    EXPECT_EQ(watched.signals.Wait(5s), "failure");
    close(writer);  // the reader sees the end and lets the player stop
    watched.player.reset();
}

TEST_F(Media, PlaybackThatOutlastsItsBoundIsToldEndedAtTheBound) {
    ASSERT_EQ(testing::MakeTenMinuteMovie(Path("long.mov")), "");
    // Makes sure that the movie is far longer than the waits below, so an end signal can come only
    // from the bound and not from the movie running out.
    ASSERT_GT(testing::DiscoverMovie(Path("long.mov")).seconds, 500);
    auto media = System();
    // The bound of one second must give "end" and not "failure", after 0.9 to 3 seconds as
    // measured from before Play.
    Watched watched(*media, Path("long.mov"), 1);
    const auto begun = std::chrono::steady_clock::now();
    watched.player->Play();
    EXPECT_EQ(watched.signals.Wait(5s), "end");
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 3s);
    EXPECT_LE(watched.view->Count(), 1) << "the picture five minutes in was shown";
}

TEST_F(Media, PlayerDestroyedWhilePlayingTellsNothing) {
    auto media = System();
    std::ofstream(Path("garbage.mov")) << "not a movie";
    Signals signals;
    {
        auto player = media->CreatePlayer(Path("garbage.mov"));
        player->SetCallbacks(signals.Callbacks());
        player->Play();
    }
    // Signals outlives the player, and Wait also returns anything told before the player went. An
    // empty string therefore means that the failure of the garbage file was reported neither
    // before nor within 300 ms after the destruction.
    EXPECT_EQ(signals.Wait(300ms), "");
}

}  // namespace
}  // namespace velmora::platform
