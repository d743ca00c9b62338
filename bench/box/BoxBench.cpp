/*
 * Times the radio box at two scales: single steps of one running box, and the whole path of a
 * voice message from one box to another. The single-step benchmarks share a fixture that brings a
 * box to its switched-on state before timing starts. The message benchmark builds a server and two
 * boxes itself, steps both in turn on one thread, and notes when each stage is first seen.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "app/startup/AppObject.h"
#include "bench/engine/AllocationCounter.h"
#include "box/ScreenStates.h"
#include "tests/support/RadioBox.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TestDevices.h"

namespace velmora::bench {
namespace {

using Clock = std::chrono::steady_clock;
using testing::RadioBox;
using testing::RadioBoxOptions;

// A box past its agreement, switched on, nothing pressed; no server, so nothing but the
// frame itself runs.
struct RunningBox {
    // The initialiser reads the address from down, so down must stay declared before box: members
    // are built in declaration order, not in the order written here.
    RunningBox() : box(Options(down.ServerUrl())) {
        box.Start();
        // The frames between the steps let the box work through each one before the next input
        // arrives.
        box.Frames(3);
        box.harness.AnswerAlert("OK");
        box.Click("bottone_onoff");
        box.Frames(10);
    }
    static RadioBoxOptions Options(std::string serverUrl) {
        RadioBoxOptions options;
        options.serverUrl = std::move(serverUrl);
        options.settingsFile = testing::SettingsFileBytes(1, 0, "Noname", 1);
        return options;
    }
    testing::ServerThatIsDown down;
    RadioBox box;
};

// One AppLoop of the running box with the null renderer.
void BM_RunningBoxFrame(benchmark::State& state) {
    RunningBox running;
    AppContext& context = running.box.context;
    // Read after the set-up, so the counter covers the timed loop and not the building of the box.
    const std::size_t before = AllocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        AppLoop(context);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_RunningBoxFrame)->Unit(benchmark::kMicrosecond);

// The "Idle" entry action: the six LCD texts updated.
void BM_IdleEntryAction(benchmark::State& state) {
    RunningBox running;
    AppContext& context = running.box.context;
    for (auto _ : state) {
        // Set again before each call, so no iteration depends on what the previous one left in the
        // flag.
        context.RefreshScreen = 1;
        ApplyState(context);
    }
}
BENCHMARK(BM_IdleEntryAction)->Unit(benchmark::kMicrosecond);

// Options for one of the two talking boxes; last is the final byte of its address and must differ
// between them, since both use the same server.
RadioBoxOptions TalkingBox(const std::string& url, std::uint8_t last) {
    RadioBoxOptions options;
    options.serverUrl = url;
    options.address = {0x02, 0, 0, 0, 0, last};
    options.settingsFile = testing::SettingsFileBytes(1, 0, "Noname", 1);
    options.media = testing::TestDevices();
    return options;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// From the release of "talk" on one box to the first frame of the message in the other
// box's player, both in this process on loopback; a message of about a second.
void BM_ReleaseToFirstPlayedFrame(benchmark::State& state) {
    for (auto _ : state) {
        testing::StandInServer server;
        RadioBox a(TalkingBox(server.ServerUrl(), 0x0A));
        RadioBox b(TalkingBox(server.ServerUrl(), 0x0B));
        for (RadioBox* box : {&a, &b}) {
            box->Start();
            box->Frames(3);
            box->Click("bottone_onoff");
        }
        // One round steps both boxes and sleeps a millisecond, so the times below are no finer
        // than one round.
        auto both = [&] {
            a.Frames(1);
            b.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        a.Hold("talk");
        // Both boxes keep running while the button is held, so the recording goes on for about a
        // second.
        for (auto end = Clock::now() + std::chrono::seconds(1); Clock::now() < end;) {
            both();
        }
        a.MouseUp(a.CentreOf("talk"));
        const Clock::time_point released = Clock::now();
        // A default time point means "not seen yet"; each mark is set once, in the first round
        // where its condition holds.
        Clock::time_point queued{}, uploaded{}, dispatched{}, shown{};
        for (auto end = released + std::chrono::seconds(20); Clock::now() < end;) {
            both();
            const Clock::time_point now = Clock::now();
            if (queued == Clock::time_point{} && a.context.UploadQueue->Length() > 0) {
                queued = now;
            }
            // An empty queue counts as an upload only after it has been seen filled, or the empty
            // queue at the start would match at once.
            if (queued != Clock::time_point{} && uploaded == Clock::time_point{} &&
                a.context.UploadQueue->Length() == 0) {
                uploaded = now;
            }
            if (dispatched == Clock::time_point{} && b.context.PlayerState.Is(PlayerWord::sento)) {
                dispatched = now;
            }
            // The player's state alone is not enough: the view must also hold a frame before the
            // message counts as shown.
            if (dispatched != Clock::time_point{} && b.PlayerView() &&
                b.PlayerView()->CurrentFrame() && b.context.PlayerState.Is(PlayerWord::sento)) {
                shown = now;
                break;
            }
        }
        // Reached without a mark when the 20 seconds run out; the run is then reported as an error
        // instead of a time.
        if (shown == Clock::time_point{}) {
            state.SkipWithError("the other box never showed the message");
            return;
        }
        // The four counters split this time into consecutive stages. Marks at 30, 45, 400 and 430
        // ms after the release give 30, 15, 355 and 30 ms, which add up to 430.
        state.SetIterationTime(std::chrono::duration<double>(shown - released).count());
        state.counters["recording_queued_ms"] = Milliseconds(queued - released);
        state.counters["upload_started_ms"] = Milliseconds(uploaded - queued);
        state.counters["polled_and_dispatched_ms"] = Milliseconds(dispatched - uploaded);
        state.counters["first_frame_ms"] = Milliseconds(shown - dispatched);
    }
}
// Manual time leaves out the set-up and the second of recording, which happen inside the
// iteration. Seven repetitions of one message each are reported only as aggregates.
BENCHMARK(BM_ReleaseToFirstPlayedFrame)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
