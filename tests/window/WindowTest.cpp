#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/runloop/TerminationSignals.h"
#include "tests/support/Fixtures.h"
#include "tests/support/IgnoreListFileBytes.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/ThreadNames.h"
#include "tests/window/VirtualScreen.h"
#include "tools/devserver/DevServer.h"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// For the sanitizer builds: leaks of system libraries the program cannot free are
// suppressed, and libraries stay loaded so that what they hold is still reachable and
// every frame of a report names its library. The runtime's reading of plug-ins'
// thread-local blocks can crash the leak checker (see GlibSuppressions.cpp): it is off,
// after whatever options the test itself was given.
std::string AddressSanitizerOptions() {
    const char* given = getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (given != nullptr ? given : "") +
           ":intercept_tls_get_addr=0";
}
const std::vector<std::string> kLeakCheck = {"LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS,
                                             "LD_PRELOAD=" KEEP_LIBRARIES_LOADED,
                                             AddressSanitizerOptions()};

// Start-up creates the settings file; AppEnd writes it anew (a new file renamed over the
// old one), so a changed inode shows that the program ended through AppEnd.
std::optional<ino_t> SettingsFileIn(const TempDir& dataDir) {
    struct stat info;
    if (stat((dataDir / "velmora.hlv").c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_ino;
}

std::optional<ino_t> SettingsFileOfStartUpIn(const TempDir& dataDir) {
    auto end = std::chrono::steady_clock::now() + 15s;
    while (!SettingsFileIn(dataDir) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    return SettingsFileIn(dataDir);
}

// Until the main loop takes the termination signals over, a signal ends the program at
// once, without AppEnd; the start-up's watcher of the signals ends at the hand-over.
bool MainLoopTookTheSignalsOver(pid_t box) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
        if (!HasThreadNamed(box, platform::TerminationSignals::kWatcherName)) {
            return true;
        }
    }
    return false;
}

class WindowedBox : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!screen.Connected()) {
            GTEST_SKIP() << "no X server could be started (Xvfb missing or failing); "
                            "the windowed program is not tested here";
        }
    }

    pid_t StartBox(const std::string& screenClass) { return StartBox(screenClass, dataDir); }

    // A box with its own data folder; every box writes its output to the fixture's log.
    // Without a server of the test's, the box's server does not answer.
    pid_t StartBox(const std::string& screenClass, const TempDir& boxDataDir,
                   const std::string& server = "http://127.0.0.1:9/none") {
        int output =
            open((dataDir / "box.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        std::vector<std::string> environment = kLeakCheck;
        environment.insert(environment.end(),
                           {"DISPLAY=" + screen.Name(), "SDL_AUDIODRIVER=dummy"});
        auto pid = Spawn({VELMORA_PROGRAM, "--screen", screenClass, "--data-dir",
                          boxDataDir.Path().string(), "--server", server},
                         environment, output);
        close(output);
        EXPECT_TRUE(pid.has_value());
        return pid.value_or(-1);
    }

    // What the program wrote on its standard output and error, for a failure's message.
    std::string BoxOutput() const {
        std::ifstream in(dataDir / "box.log");
        return "\nprogram output:\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }

    VirtualScreen screen;
    TempDir dataDir;
};

TEST_F(WindowedBox, ShowsAWindowOfTheScreenClassAndClosingItEndsTheProgramThroughAppEnd) {
    struct Case {
        const char* screenClass;
        int width;
        int height;
    };
    for (Case c : {Case{"568", 1136, 640}, Case{"1024", 1024, 768}}) {
        SCOPED_TRACE(c.screenClass);
        pid_t box = StartBox(c.screenClass);
        // The first window found can vanish while the program sets its window up: take
        // one that stays long enough to be measured.
        std::optional<VirtualScreen::WindowId> window;
        std::optional<VirtualScreen::Size> size;
        for (auto end = std::chrono::steady_clock::now() + 15s;
             !size && std::chrono::steady_clock::now() < end;) {
            window = screen.FindWindow("Velmora", 15s);
            if (!window) {
                break;
            }
            size = screen.WindowSize(*window);
        }
        ASSERT_TRUE(window.has_value()) << "no window titled Velmora appeared" << BoxOutput();
        ASSERT_TRUE(size.has_value()) << BoxOutput();
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);

        auto startUpFile = SettingsFileOfStartUpIn(dataDir);
        ASSERT_TRUE(startUpFile.has_value());
        // A close asked for while the program is still setting its window up can go
        // unseen: ask again, as a person would, until the program ends or time runs out.
        std::optional<int> exit;
        for (auto end = std::chrono::steady_clock::now() + 15s;
             !exit && std::chrono::steady_clock::now() < end;) {
            if (auto current = screen.FindWindow("Velmora", 1s)) {
                screen.AskToClose(*current);
            }
            exit = WaitExit(box, 2s);
        }
        if (!exit) {
            Stop(box);
        }
        ASSERT_TRUE(exit.has_value())
            << "the program did not end when its window was closed" << BoxOutput();
        EXPECT_EQ(*exit, 0) << BoxOutput();
        EXPECT_NE(SettingsFileIn(dataDir), startUpFile) << "AppEnd did not write the settings";
    }
}

TEST_F(WindowedBox, SigtermEndsTheProgramLikeClosingTheWindow) {
    pid_t box = StartBox("480");
    ASSERT_TRUE(screen.FindWindow("Velmora", 15s).has_value()) << BoxOutput();
    auto startUpFile = SettingsFileOfStartUpIn(dataDir);
    ASSERT_TRUE(startUpFile.has_value());
    ASSERT_TRUE(MainLoopTookTheSignalsOver(box)) << BoxOutput();
    EXPECT_FALSE(WaitExit(box, 20ms).has_value()) << "the box ended by itself";
    auto exit = Terminate(box, 15s);
    ASSERT_TRUE(exit.has_value()) << BoxOutput();
    EXPECT_EQ(*exit, 0) << BoxOutput();
    EXPECT_NE(SettingsFileIn(dataDir), startUpFile) << "AppEnd did not write the settings";
}

TEST_F(WindowedBox, BoxesSideBySideRunTheirFramesWhicheverHasTheFocusAndAMinimisedOneRests) {
    TempDir rightDataDir;
    pid_t left = StartBox("480");
    pid_t right = StartBox("480", rightDataDir);
    // The settings file comes after the window has its renderer, which can make the window
    // anew: the windows found from then on stay.
    ASSERT_TRUE(SettingsFileOfStartUpIn(dataDir).has_value()) << BoxOutput();
    ASSERT_TRUE(SettingsFileOfStartUpIn(rightDataDir).has_value()) << BoxOutput();
    auto leftWindow = screen.FindWindow("Velmora", 15s, left);
    auto rightWindow = screen.FindWindow("Velmora", 15s, right);
    ASSERT_TRUE(leftWindow.has_value() && rightWindow.has_value()) << BoxOutput();
    screen.MoveWindow(*leftWindow, 0, 0);
    screen.MoveWindow(*rightWindow, 960, 0);

    // A running box presents tens of frames in half a second, a resting one none; the margin
    // is for a loaded machine.
    constexpr int kRunning = 5;
    auto settle = [] { std::this_thread::sleep_for(500ms); };
    for (auto focused : {*leftWindow, *rightWindow}) {
        screen.Focus(focused);
        settle();
        EXPECT_GE(screen.CountFrames(*leftWindow, 500ms), kRunning)
            << (focused == *leftWindow ? "left focused" : "right focused");
        EXPECT_GE(screen.CountFrames(*rightWindow, 500ms), kRunning)
            << (focused == *leftWindow ? "left focused" : "right focused");
    }

    screen.SetMinimised(*leftWindow, true);
    settle();
    EXPECT_EQ(screen.CountFrames(*leftWindow, 500ms), 0) << "a minimised box goes on";
    EXPECT_GE(screen.CountFrames(*rightWindow, 500ms), kRunning);
    screen.SetMinimised(*leftWindow, false);
    settle();
    EXPECT_GE(screen.CountFrames(*leftWindow, 500ms), kRunning) << "a restored box stays still";

    for (pid_t box : {left, right}) {
        EXPECT_EQ(Terminate(box, 15s), 0) << BoxOutput();
    }
}

// Polls until the condition holds or the time is up.
template <typename Condition>
void WaitUntil(Condition holds, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         !holds() && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
    }
}

// Red enough for the table's bar and the Delete button, which nothing else there is.
bool IsRed(std::optional<unsigned long> rgb) {
    if (!rgb) {
        return false;
    }
    const unsigned long r = *rgb >> 16;
    const unsigned long g = (*rgb >> 8) & 0xff;
    const unsigned long b = *rgb & 0xff;
    return r > 120 && g < 60 && b < 60;
}

TEST_F(WindowedBox, DraggingAnIgnoredUserLeftAndClickingDeleteTakesHimOffTheList) {
    devserver::DevServerOptions options;
    options.port = 0;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string anna = "aaaa|--|Anna|--|05-04-2013 07:08";
    const std::string bruno = "bbbb|--|Bruno|--|06-04-2013 08:09";
    WriteBytes(dataDir / "velmora.hlv", SettingsFileBytes(1, 0, "Noname", 1));
    WriteBytes(dataDir / "vlm_ign.hlv", IgnoreListFileBytes({anna, bruno}));
    struct stat seeded {};
    ASSERT_EQ(stat((dataDir / "vlm_ign.hlv").c_str(), &seeded), 0);
    pid_t box = StartBox("1024", dataDir, server.ServerUrl());
    auto window = screen.FindWindow("Velmora", 15s, box);
    ASSERT_TRUE(window.has_value()) << BoxOutput();
    screen.Focus(*window);

    // The box reads the list and sends it, writing the file anew, once the server answers.
    auto rewritten = [&] {
        struct stat now {};
        return stat((dataDir / "vlm_ign.hlv").c_str(), &now) == 0 && now.st_ino != seeded.st_ino;
    };
    WaitUntil(rewritten, 20s);
    ASSERT_TRUE(rewritten()) << "the box never sent its ignore list" << BoxOutput();

    // "IGNORE LIST" at the top of the rack, until the table's red bar is up where the
    // rack's top edge is dark.
    auto barShown = [&] { return IsRed(screen.PixelAt(*window, 700, 8)); };
    for (auto end = std::chrono::steady_clock::now() + 15s;
         !barShown() && std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(screen.Click(*window, 224, 12));
        WaitUntil(barShown, 2s);
    }
    ASSERT_TRUE(barShown()) << "no table came up" << BoxOutput();

    // Anna's row is the first, 60 points high under the 32-point bar; its Delete button
    // shows at the row's right end once the row is dragged far enough to the left.
    auto deleteShown = [&] { return IsRed(screen.PixelAt(*window, 937, 60)); };
    for (auto end = std::chrono::steady_clock::now() + 15s;
         !deleteShown() && std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(screen.Drag(*window, {700, 72}, {450, 73}));
        WaitUntil(deleteShown, 2s);
    }
    ASSERT_TRUE(deleteShown()) << "the drag showed no Delete button" << BoxOutput();
    ASSERT_TRUE(screen.Click(*window, 937, 72));
    const auto remaining = IgnoreListFileBytes({bruno});
    WaitUntil([&] { return ReadBytes(dataDir / "vlm_ign.hlv") == remaining; }, 10s);
    EXPECT_EQ(ReadBytes(dataDir / "vlm_ign.hlv"), remaining) << BoxOutput();

    EXPECT_EQ(Terminate(box, 15s), 0) << BoxOutput();
}

TEST(HeadlessBox, RunsWithoutAnyDisplayUntilSigtermEndsItThroughAppEnd) {
    TempDir dataDir;
    auto box =
        Spawn({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", VELMORA_PROGRAM, "--headless",
               "--data-dir", dataDir.Path().string(), "--server", "http://127.0.0.1:9/none"},
              kLeakCheck);
    ASSERT_TRUE(box.has_value());
    auto startUpFile = SettingsFileOfStartUpIn(dataDir);
    ASSERT_TRUE(startUpFile.has_value());
    ASSERT_TRUE(MainLoopTookTheSignalsOver(*box));
    EXPECT_FALSE(WaitExit(*box, 20ms).has_value()) << "the box ended by itself";
    auto exit = Terminate(*box, 15s);
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 0);
    EXPECT_NE(SettingsFileIn(dataDir), startUpFile) << "AppEnd did not write the settings";
}

}  // namespace
}  // namespace velmora::testing
