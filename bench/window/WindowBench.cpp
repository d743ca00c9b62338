// The box as a person runs it, in a window under Xvfb: the time from starting the program
// to its panel on screen, and the processor time of a box left alone, switched off and
// switched on with nothing playing, next to a minimal SDL loop presenting frames of the same
// size at the same rate. By hand: build/bench/window/window_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/window/VirtualScreen.h"

namespace velmora::bench {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
using testing::VirtualScreen;
using Clock = std::chrono::steady_clock;

// The larger screen class, the default: a 1024 x 768 window, its pixels the box's units.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
struct Place {
    int x;
    int y;
};
constexpr Place kAccept{416, 736};  // the agreement's accept button
constexpr Place kPower{500, 290};   // the power switch
constexpr Place kRack{800, 720};    // black until the panel's rack is shown
constexpr Place kLcd{470, 180};     // dark until the box is switched on, then light blue
constexpr auto kCpuSpan = 30s;

VirtualScreen& Screen() {
    static VirtualScreen screen;
    return screen;
}

// The stand-in server on a free port, for as long as the object lives.
class StandInServer {
  public:
    StandInServer() {
        const std::string log = folder_ / "server.log";
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = testing::Spawn({VELMORA_DEVSERVER, "--port", "0", "--bundle-dir", BUNDLE_DIR}, {},
                              output);
        close(output);
        if (pid_) {
            url_ = testing::ServedAddressIn(log, 10s);
        }
    }
    ~StandInServer() {
        if (pid_) {
            testing::Stop(*pid_);
        }
    }
    const std::string& Url() const { return url_; }

  private:
    TempDir folder_;
    std::optional<pid_t> pid_;
    std::string url_;
};

class Box {
  public:
    Box(const TempDir& dataDir, const std::string& server) {
        pid_ = testing::Spawn({VELMORA_PROGRAM, "--data-dir", dataDir.Path().string(), "--server",
                               server, "--camera", "test", "--microphone", "test"},
                              {"DISPLAY=" + Screen().Name()}, quiet_);
    }
    ~Box() {
        if (pid_) {
            testing::Terminate(*pid_, 10s);
        }
        close(quiet_);
    }
    std::optional<pid_t> Pid() const { return pid_; }

    // The window once the rack is on it: the panel, drawn in the frame its batch ends in.
    std::optional<VirtualScreen::WindowId> WaitForPanel(std::chrono::milliseconds limit) {
        for (auto end = Clock::now() + limit; pid_ && Clock::now() < end;) {
            auto window = Screen().FindWindow("Velmora", 10ms, *pid_);
            if (window && Screen().PixelAt(*window, kRack.x, kRack.y).value_or(0) != 0) {
                return window;
            }
        }
        return std::nullopt;
    }

  private:
    int quiet_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::optional<pid_t> pid_;
};

// A data folder whose box has accepted the agreement once and saved its settings.
void AcceptTheAgreementIn(const TempDir& dataDir, const std::string& server) {
    Box box(dataDir, server);
    for (auto end = Clock::now() + 15s; box.Pid() && Clock::now() < end;) {
        auto window = Screen().FindWindow("Velmora", 1s, *box.Pid());
        if (window && Screen().Click(*window, kAccept.x, kAccept.y) && box.WaitForPanel(2s)) {
            return;
        }
    }
}

// Processor time in seconds of a process, or of one of its threads, from /proc.
double CpuSeconds(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The command name may hold spaces; the fields after it do not.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            user = std::stoull(field);
        } else if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct CpuShare {
    double process = 0;
    double mainThread = 0;
    double server = 0;  // the X server drawing what the program sends
};

CpuShare MeasureCpu(pid_t pid, std::chrono::seconds span) {
    const std::string process = "/proc/" + std::to_string(pid) + "/stat";
    const std::string mainThread =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
    const std::string server = "/proc/" + std::to_string(Screen().ServerPid()) + "/stat";
    const CpuShare before{CpuSeconds(process), CpuSeconds(mainThread), CpuSeconds(server)};
    const auto begun = Clock::now();
    std::this_thread::sleep_for(span);
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    return {100 * (CpuSeconds(process) - before.process) / seconds,
            100 * (CpuSeconds(mainThread) - before.mainThread) / seconds,
            100 * (CpuSeconds(server) - before.server) / seconds};
}

void Report(benchmark::State& state, const CpuShare& share) {
    state.counters["process_%"] = share.process;
    state.counters["main_thread_%"] = share.mainThread;
    state.counters["xvfb_%"] = share.server;
}

// Clicks the power switch and waits for the LCD to light.
bool SwitchOn(VirtualScreen::WindowId window) {
    if (!Screen().Click(window, kPower.x, kPower.y)) {
        return false;
    }
    for (auto end = Clock::now() + 10s; Clock::now() < end;) {
        if ((Screen().PixelAt(window, kLcd.x, kLcd.y).value_or(0) & 0xff) > 150) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// From starting the program to its panel on screen, for a box that accepted the agreement
// before. The server does not answer, so nothing waits for one.
void BM_StartToPanel(benchmark::State& state) {
    TempDir dataDir;
    AcceptTheAgreementIn(dataDir, "http://127.0.0.1:9/none");
    for (auto _ : state) {
        const auto begun = Clock::now();
        Box box(dataDir, "http://127.0.0.1:9/none");
        if (!box.WaitForPanel(20s)) {
            state.SkipWithError("the panel did not appear");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begun).count());
    }
}
BENCHMARK(BM_StartToPanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One box left alone with the stand-in server, switched off, then switched on.
void BM_BoxLeftAlone(benchmark::State& state) {
    const bool switchedOn = state.range(0) != 0;
    StandInServer server;
    TempDir dataDir;
    AcceptTheAgreementIn(dataDir, server.Url());
    for (auto _ : state) {
        Box box(dataDir, server.Url());
        auto window = box.WaitForPanel(20s);
        if (!window) {
            state.SkipWithError("the panel did not appear");
            return;
        }
        if (switchedOn && !SwitchOn(*window)) {
            state.SkipWithError("the box did not switch on");
            return;
        }
        std::this_thread::sleep_for(3s);  // the start-up's and switching's work is done
        Report(state, MeasureCpu(*box.Pid(), kCpuSpan));
    }
}
BENCHMARK(BM_BoxLeftAlone)->ArgName("on")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MinimalSdlLoop(benchmark::State& state) {
    for (auto _ : state) {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        auto loop = testing::Spawn({MINIMAL_SDL_LOOP, BUNDLE_DIR "/rack_1024.png",
                                    std::to_string(kWidth), std::to_string(kHeight)},
                                   {"DISPLAY=" + Screen().Name()}, quiet);
        close(quiet);
        if (!loop || !Screen().FindWindow("Velmora minimal loop", 10s, *loop)) {
            state.SkipWithError("the minimal loop did not start");
            return;
        }
        std::this_thread::sleep_for(3s);
        Report(state, MeasureCpu(*loop, kCpuSpan));
        testing::Terminate(*loop, 10s);
    }
}
BENCHMARK(BM_MinimalSdlLoop)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora::bench
