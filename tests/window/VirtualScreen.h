#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

// Starts argv[0] (looked up in PATH) with extraEnv before this process's environment,
// its output to outputFd when one is given. The child is killed when this process ends.
std::optional<pid_t> Spawn(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv, int outputFd = -1);
// Waits a bounded time for the child; its exit status (128 + signal when killed), or
// none when it is still running.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit);
// Kills the child and reaps it.
void Stop(pid_t pid);
// Asks the child to end (SIGTERM) and waits a bounded time for it, then kills it when it
// is still running; its exit status, or none when it had to be killed.
std::optional<int> Terminate(pid_t pid, std::chrono::milliseconds limit);
// The address the stand-in server program says it serves, read from its output in the
// file at outputPath, waiting a bounded time for it; empty when it said none in time.
std::string ServedAddressIn(const std::string& outputPath, std::chrono::milliseconds limit);

// An X server of its own (Xvfb), on a display number it picks itself, and a connection
// to it. Connected() is false when none could be started.
class VirtualScreen {
  public:
    using WindowId = unsigned long;
    struct Size {
        int width = 0;
        int height = 0;
    };

    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The DISPLAY value for programs shown on it.
    const std::string& Name() const { return name_; }
    pid_t ServerPid() const { return pid_.value_or(0); }

    // The shown top-level window with that title (of that process, when one is named),
    // waiting a bounded time for it.
    std::optional<WindowId> FindWindow(const std::string& title, std::chrono::milliseconds limit,
                                       std::optional<pid_t> owner = std::nullopt);
    std::optional<Size> WindowSize(WindowId window);
    void MoveWindow(WindowId window, int x, int y);
    // What a window manager sends when the user closes the window.
    void AskToClose(WindowId window);
    // The keyboard focus goes to the window, as when the user clicks into it.
    void Focus(WindowId window);
    // Minimised or restored the way a compositing window manager does it: the window
    // stays mapped, its state says hidden.
    void SetMinimised(WindowId window, bool minimised);
    // How many times the window was drawn into over that time: a frame presented is one.
    int CountFrames(WindowId window, std::chrono::milliseconds over);
    // The colour shown at a point of the window, 0xRRGGBB; none when the window is gone.
    std::optional<unsigned long> PixelAt(WindowId window, int x, int y);
    // A left click at a point of the window, as a person makes it (with xdotool).
    bool Click(WindowId window, int x, int y);
    // The left button pressed at from, moved in steps to to, released there.
    bool Drag(WindowId window, std::pair<int, int> from, std::pair<int, int> to);

  private:
    std::optional<pid_t> pid_;
    std::string name_;
    void* display_ = nullptr;  // the Xlib Display
};

}  // namespace velmora::testing
