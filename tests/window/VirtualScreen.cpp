/*
 * Starts helper programs and a virtual X server for the window tests, then finds, moves, clicks
 * and measures windows on it. The constructor launches Xvfb, learns the display number through a
 * pipe and opens the connection that the window methods share. Those methods use the connection
 * without checking it, so a caller must first know that it was opened. Mouse input goes through
 * xdotool processes, which are given the same display name. A process id returned by Spawn belongs
 * to the caller, who has to collect it with WaitExit, Stop or Terminate.
 */
#include "tests/window/VirtualScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

extern char** environ;

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

Display* X(void* display) {
    return static_cast<Display*>(display);
}

// Xlib ignores the result. With this handler a failed request shows only in the return value of
// calls that have one. The handler holds for the whole process, not for one connection.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The process that made the window, as the window says (_NET_WM_PID).
std::optional<pid_t> OwnerOf(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<pid_t> owner;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // A window without the property still gives Success, with format 0 and no items, and then
        // the owner stays empty.
        if (format == 32 && count == 1) {
            // Xlib hands out 32-bit items as longs, which take 8 bytes each on 64-bit Linux, so
            // the value is read as a long and then narrowed.
            owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return owner;
}

}  // namespace

// Starts a program with its output sent to outputFd, or left as it is when that is negative. The
// result is empty only when fork fails. A program that cannot be run shows up later as exit status
// 127.
std::optional<pid_t> Spawn(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv, int outputFd) {
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // The extra entries go first because a lookup takes the first match: a DISPLAY given here wins
    // over the inherited one, which stays further down the list.
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.emplace_back(*e);
    }
    std::vector<char*> env;
    for (auto& e : envStrings) {
        // The pointers are taken once all strings are in place, since a growing vector would move
        // them.
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    pid_t parent = getpid();
    // Everything that allocates memory is done before this point. The death signal set in the
    // child follows the thread that forks, so call this from a thread that outlives the child.
    pid_t pid = fork();
    if (pid < 0) {
        return std::nullopt;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on. The child dies with the test, so a
        // test that fails half-way leaves no X server or box behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before the signal was set, it would never arrive. A changed parent id
        // reveals that case.
        if (getppid() != parent) {
            _exit(127);
        }
        if (outputFd >= 0) {
            // The copies do not inherit the close-on-exec flag, so a descriptor opened with
            // O_CLOEXEC still works as the program's output.
            dup2(outputFd, 1);
            dup2(outputFd, 2);
        }
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    return pid;
}

// Asks every 20 milliseconds without blocking. An ended process gives its exit status, or 128 plus
// the signal number, so SIGKILL gives 137. An empty result means that the limit passed and the
// process has not been collected: the caller still has to stop it.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// SIGKILL cannot be caught, so the wait without a limit comes to an end. Do not pass an id that
// was already collected, as the system may have given it to another process.
void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Lets the program shut down by itself first. An empty result tells the caller that it had to be
// killed.
std::optional<int> Terminate(pid_t pid, std::chrono::milliseconds limit) {
    kill(pid, SIGTERM);
    const std::optional<int> exit = WaitExit(pid, limit);
    if (!exit) {
        Stop(pid);
    }
    return exit;
}

std::string ServedAddressIn(const std::string& outputPath, std::chrono::milliseconds limit) {
    const std::string prefix = "velmora-devserver: serving ";
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
        // Opened again and read from the start in each round, because the server is still writing
        // to the file.
        std::ifstream in(outputPath);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(prefix)) {
                return line.substr(prefix.size());
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return {};
}

VirtualScreen::VirtualScreen() {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    // Only the reading end is closed in the child. The writing end has to stay open across exec,
    // as Xvfb writes its display number there.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                  "-nolisten", "tcp"},
                 {}, quiet);
    close(quiet);
    // With the parent's copy closed, the pipe ends when Xvfb does, and the loop below stops at
    // once instead of waiting for its timeout.
    close(fds[1]);
    if (pid_) {
        pollfd waiter{fds[0], POLLIN, 0};
        std::string number;
        char c = 0;
        // Waits up to ten seconds for each byte, and stops at the newline, at the end of the pipe
        // or at the timeout. The bytes 9, 9 and newline give the name :99.
        while (poll(&waiter, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        if (!number.empty()) {
            name_ = ":" + number;
            // A window can go between listing it and asking about it; Xlib's own handler
            // would end the test process for that.
            XSetErrorHandler(IgnoreError);
            display_ = XOpenDisplay(name_.c_str());
        }
    }
    close(fds[0]);
}

VirtualScreen::~VirtualScreen() {
    // The connection is closed while the server still runs, because Xlib treats a lost connection
    // as fatal to the process.
    if (display_ != nullptr) {
        XCloseDisplay(X(display_));
    }
    if (pid_) {
        Stop(*pid_);
    }
}

// Looks through the direct children of the root window until one has exactly this title, is
// visible and, if an owner is given, was made by that process. The owner tells apart two programs
// whose windows have the same title.
std::optional<VirtualScreen::WindowId> VirtualScreen::FindWindow(const std::string& title,
                                                                 std::chrono::milliseconds limit,
                                                                 std::optional<pid_t> owner) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        Window root = DefaultRootWindow(X(display_));
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<WindowId> found;
        if (XQueryTree(X(display_), root, &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                if (XFetchName(X(display_), children[i], &name) != 0 && name != nullptr) {
                    XWindowAttributes attributes;
                    // A window that names no process has an empty owner and so never equals a
                    // given one. One that is not yet mapped is passed over and looked at again in
                    // the next round.
                    if (title == name && (!owner || OwnerOf(X(display_), children[i]) == owner) &&
                        XGetWindowAttributes(X(display_), children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable) {
                        found = children[i];
                    }
                    XFree(name);
                }
            }
            XFree(children);
        }
        if (found) {
            return found;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

std::optional<VirtualScreen::Size> VirtualScreen::WindowSize(WindowId window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(X(display_), window, &attributes) == 0) {
        return std::nullopt;
    }
    return Size{attributes.width, attributes.height};
}

// Sends the polite request that a window manager sends for its close button. The program decides
// what to do with it, and this call does not wait for that.
void VirtualScreen::AskToClose(WindowId window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(X(display_), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(X(display_), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(X(display_), window, False, NoEventMask, &event);
    XFlush(X(display_));
}

void VirtualScreen::MoveWindow(WindowId window, int x, int y) {
    // The flush after this sends the request but does not wait for the server, so the window may
    // not have moved yet on return.
    XMoveWindow(X(display_), window, x, y);
    XFlush(X(display_));
}

void VirtualScreen::Focus(WindowId window) {
    XSetInputFocus(X(display_), window, RevertToParent, CurrentTime);
    XFlush(X(display_));
}

void VirtualScreen::SetMinimised(WindowId window, bool minimised) {
    Atom state = XInternAtom(X(display_), "_NET_WM_STATE", False);
    Atom hidden = XInternAtom(X(display_), "_NET_WM_STATE_HIDDEN", False);
    // Writes the state straight into the window's property, as a window manager would. Any other
    // states listed there are lost, and with a count of 0 the list becomes empty. The window
    // itself stays mapped.
    XChangeProperty(X(display_), window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hidden), minimised ? 1 : 0);
    XFlush(X(display_));
}

// Counts bursts of drawing in the window over the given time, or returns -1 when the server lacks
// the damage extension. Drawings that fall between two looks at the queue count as one.
int VirtualScreen::CountFrames(WindowId window, std::chrono::milliseconds over) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(X(display_), &eventBase, &errorBase)) {
        return -1;
    }
    // Reported once each time the window goes from undrawn to drawn; taking the damage
    // away after each report makes every drawing burst one report.
    Damage damage = XDamageCreate(X(display_), window, XDamageReportNonEmpty);
    int frames = 0;
    auto count = [&] {
        // Empties the whole queue, so events of other kinds are dropped here too.
        while (XPending(X(display_)) > 0) {
            XEvent event;
            XNextEvent(X(display_), &event);
            if (event.type == eventBase + XDamageNotify) {
                ++frames;
                XDamageSubtract(X(display_), damage, None, None);
            }
        }
    };
    // A new damage object reports the whole window once; that is no frame.
    XSync(X(display_), False);
    count();
    frames = 0;
    auto end = std::chrono::steady_clock::now() + over;
    while (std::chrono::steady_clock::now() < end) {
        count();
        std::this_thread::sleep_for(2ms);
    }
    XDamageDestroy(X(display_), damage);
    // True throws away events still queued, so that late reports do not reach the next count.
    XSync(X(display_), True);
    return frames;
}

std::optional<unsigned long> VirtualScreen::PixelAt(WindowId window, int x, int y) {
    XImage* image = XGetImage(X(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    // The screen has 24 bits of colour, so the mask drops whatever fills the unused top byte.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

bool VirtualScreen::Drag(WindowId window, std::pair<int, int> from, std::pair<int, int> to) {
    const std::string id = std::to_string(window);
    std::vector<std::string> argv{"xdotool",
                                  "mousemove",
                                  "--sync",
                                  "--window",
                                  id,
                                  std::to_string(from.first),
                                  std::to_string(from.second),
                                  "mousedown",
                                  "1"};
    constexpr int kSteps = 4;
    // The steps in between make the window see motion while the button is down. Multiplying before
    // dividing lands the last step exactly on the target: from 10 to 25 the stops are 13, 17, 21
    // and 25.
    for (int step = 1; step <= kSteps; ++step) {
        argv.insert(argv.end(),
                    {"mousemove", "--window", id,
                     std::to_string(from.first + (to.first - from.first) * step / kSteps),
                     std::to_string(from.second + (to.second - from.second) * step / kSteps)});
    }
    argv.insert(argv.end(), {"mouseup", "1"});
    auto dragger = Spawn(argv, {"DISPLAY=" + name_});
    // True only if xdotool started and ended with status 0 within ten seconds. By then all the
    // input has been sent, but the window may not have handled it yet.
    return dragger && WaitExit(*dragger, 10s) == 0;
}

bool VirtualScreen::Click(WindowId window, int x, int y) {
    // Held a tenth of a second, as a person clicks.
    auto clicker = Spawn(
        {"xdotool", "mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
         std::to_string(y), "mousedown", "1", "sleep", "0.1", "mouseup", "1"},
        {"DISPLAY=" + name_});
    return clicker && WaitExit(*clicker, 10s) == 0;
}

}  // namespace velmora::testing
