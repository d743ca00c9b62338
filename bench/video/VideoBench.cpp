#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "box/LastTalker.h"
#include "core/AssetTables.h"
#include "core/SplitString.h"
#include "server/codec/Base64.h"
#include "server/protocol/Protocol.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/TestDevices.h"
#include "video/Capture.h"
#include "video/Playback.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One box on the test devices with its capture running.
struct Box {
    Box() : harness({}, Settings{}, testing::TestDevices()) {
        harness.Launch();
        harness.context.AppState.screenLong = 568;
        harness.context.DeviceInfo.uuid = "0123456789abcdef0123456789abcdef";
        capture.StartCaptureSession();
        std::this_thread::sleep_for(300ms);
    }

    // Holds talk for the time given; answers the seconds from the release to the command
    // in UploadQueue, and the command.
    std::pair<double, std::string> Record(std::chrono::milliseconds held) {
        capture.StartVideoRec();
        std::this_thread::sleep_for(held);
        const auto released = Clock::now();
        capture.FermaRegistrazione();
        while (harness.context.UploadQueue->Length() == 0) {
            std::this_thread::sleep_for(100us);
        }
        const std::chrono::duration<double> took = Clock::now() - released;
        return {took.count(), *harness.context.UploadQueue->TakeFirst()};
    }

    testing::ShellHarness harness;
    TemporaryFolder folder{*harness.log};
    Capture capture{harness.context, *harness.media, harness.shell.views,
                    harness.shell.viewController, folder};
    Playback playback{
        harness.context, *harness.media, harness.shell.views,
        capture,         folder,         [this] { ClearLastTalker(harness.context); }};
};

// From the end of a recording of (nearly) the longest duration to its command in
// UploadQueue; the counter is the size of that movie.
void BM_TenSecondRecordingToUploadQueue(benchmark::State& state) {
    Box box;
    double movieBytes = 0;
    for (auto _ : state) {
        auto [seconds, command] = box.Record(9900ms);
        state.SetIterationTime(seconds);
        movieBytes = static_cast<double>(
            Base64Decode(SplitString(protocol::FieldSeparator, command).at(2)).size());
    }
    state.counters["movie_bytes"] = movieBytes;
}
BENCHMARK(BM_TenSecondRecordingToUploadQueue)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// From RiproduciVideo to the first picture in the player view.
void BM_PlaybackToFirstFrame(benchmark::State& state) {
    Box box;
    const std::string bytes =
        Base64Decode(SplitString(protocol::FieldSeparator, box.Record(2s).second).at(2));
    const ByteBuffer movie(bytes.begin(), bytes.end());
    for (auto _ : state) {
        const auto start = Clock::now();
        box.playback.RiproduciVideo(movie);
        while (box.playback.PlayerView->CurrentFrame() == nullptr) {
            std::this_thread::sleep_for(100us);
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        box.playback.FermaVideo();
        box.harness.Frame();
    }
}
BENCHMARK(BM_PlaybackToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
