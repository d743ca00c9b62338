#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/runloop/TerminationSignals.h"
#include "tests/support/ThreadNames.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

enum class Stage { StartUp, MainLoop };

// A child process that makes the signals, hands them over to the main loop or not, says
// it is ready, and then waits half a minute: a start-up held by something, or a main loop
// that ends with status 0 once a signal has arrived.
pid_t StartChild(Stage stage) {
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        TerminationSignals signals;
        if (stage == Stage::MainLoop) {
            signals.HandOverToMainLoop();
        }
        static_cast<void>(write(ready[1], "r", 1));
        for (int i = 0; i < 3000; ++i) {
            if (stage == Stage::MainLoop && signals.Arrived()) {
                _exit(0);
            }
            usleep(10000);
        }
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    static_cast<void>(read(ready[0], &byte, 1));
    close(ready[0]);
    return pid;
}

// The child's wait status, once it has ended within the limit.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

TEST(TerminationSignals, BeforeTheMainLoopEitherSignalEndsTheProgramAtOnce) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = StartChild(Stage::StartUp);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(testing::HasThreadNamed(child, TerminationSignals::kWatcherName));
        kill(child, signal);
        const auto status = WaitFor(child, 10s);
        ASSERT_TRUE(status.has_value()) << "the start-up went on";
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), signal);
    }
}

TEST(TerminationSignals, AfterTheHandOverASignalWaitsForTheMainLoop) {
    const pid_t child = StartChild(Stage::MainLoop);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(testing::HasThreadNamed(child, TerminationSignals::kWatcherName))
        << "the watcher outlives the hand-over";
    kill(child, SIGTERM);
    const auto status = WaitFor(child, 10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace velmora::platform
