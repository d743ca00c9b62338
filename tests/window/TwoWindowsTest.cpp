#include <fcntl.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include "platform/views/web/WebAddress.h"
#include "tests/support/Fixtures.h"
#include "tests/window/VirtualScreen.h"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Runs a helper program to its end; its exit status, or none when it could not run.
std::optional<int> RunToEnd(const std::vector<std::string>& argv, const std::string& display = {}) {
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> env;
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
    }
    auto pid = Spawn(argv, env, quiet);
    close(quiet);
    if (!pid) {
        return std::nullopt;
    }
    auto status = WaitExit(*pid, 15s);
    if (!status) {
        Stop(*pid);
    }
    return status;
}

// Two network interfaces with different hardware addresses, one identity for each box.
// Where the machine has fewer, dummy interfaces are made for the test (as root) and
// removed at its end.
class TwoIdentities {
  public:
    TwoIdentities() {
        std::set<std::string> addresses;
        for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
            std::ifstream in(entry.path() / "address");
            std::string address;
            in >> address;
            const std::string name = entry.path().filename();
            if (name != "lo" && !address.empty() && address != "00:00:00:00:00:00" &&
                address.size() == 17 && addresses.insert(address).second) {
                names.push_back(name);
            }
        }
        for (const char* dummy : {"velmora-box-a", "velmora-box-b"}) {
            if (names.size() >= 2) {
                break;
            }
            if (geteuid() == 0 && RunToEnd({"ip", "link", "add", dummy, "type", "dummy"}) == 0) {
                made_.push_back(dummy);
                names.push_back(dummy);
            }
        }
    }
    ~TwoIdentities() {
        for (const std::string& dummy : made_) {
            RunToEnd({"ip", "link", "delete", dummy});
        }
    }
    bool Enough() const { return names.size() >= 2; }

    std::vector<std::string> names;

  private:
    std::vector<std::string> made_;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // The mean of each colour over a rectangle of the picture.
    std::array<int, 3> Mean(int x, int y, int w, int h) const {
        std::array<long, 3> sum{};
        long count = 0;
        for (int row = y; row < y + h && row < height; ++row) {
            for (int column = x; column < x + w && column < width; ++column) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(row) * width + column) * 3];
                for (int i = 0; i < 3; ++i) {
                    sum[i] += p[i];
                }
                ++count;
            }
        }
        if (count == 0) {
            return {};
        }
        return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                static_cast<int>(sum[2] / count)};
    }
};

// A box of class 480 (a 960 x 640 window, one pixel per virtual unit).
constexpr int kScreenClass = 480;
// Window pixels of the panel's places at that class.
constexpr int kAcceptX = 480 - 128 + 32, kAcceptY = 640 - 48 + 16;
constexpr int kPowerX = 470, kPowerY = 272;
constexpr int kToggleX = 895, kToggleY = 180;
constexpr int kTalkX = 850, kTalkY = 560;
// The little screen: 38, 20, 152 x 136 points at two pixels a point.
constexpr int kScreenX = 76, kScreenY = 40, kScreenW = 304, kScreenH = 272;
// The LCD face's middle, clear of its texts' left edge.
constexpr int kLcdX = 430, kLcdY = 140, kLcdW = 60, kLcdH = 40;

class TwoWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!screen.Connected()) {
            GTEST_SKIP() << "no X server could be started (Xvfb missing or failing)";
        }
        if (!identities.Enough()) {
            GTEST_SKIP() << "this machine has one network interface and no right to make a "
                            "dummy one (ip link add ... type dummy, as root): two boxes need "
                            "two hardware addresses";
        }
        std::filesystem::create_directories(shots);
    }

    void TearDown() override {
        for (pid_t pid : children) {
            Terminate(pid, 10s);
        }
    }

    std::string StartServer() {
        const std::string log = folder / "server.log";
        int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        auto pid = Spawn({VELMORA_DEVSERVER, "--port", "0"}, {}, output);
        close(output);
        if (!pid) {
            return {};
        }
        children.push_back(*pid);
        return ServedAddressIn(log, 10s);
    }

    // The box's pages come from the stand-in server too: its agreement page shows.
    void StartBox(const std::string& name, const std::string& serverUrl,
                  const std::string& interface) {
        const std::string data = folder / name;
        std::filesystem::create_directories(data);
        int output =
            open((data + "/box.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        auto pid = Spawn({VELMORA_PROGRAM, "--screen", std::to_string(kScreenClass), "--data-dir",
                          data, "--server", serverUrl, "--web-host",
                          platform::OriginOf(serverUrl).value_or(""), "--interface", interface,
                          "--camera", "test", "--microphone", "test", "--sound-output", "none"},
                         {"DISPLAY=" + screen.Name(), "SDL_AUDIODRIVER=dummy"}, output);
        close(output);
        ASSERT_TRUE(pid.has_value());
        children.push_back(*pid);
    }

    bool Xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return RunToEnd(arguments, screen.Name()) == 0;
    }

    // The pointer on the window's place; the window takes the focus, as a window manager
    // gives it to the window a person points at and clicks.
    void PointAt(VirtualScreen::WindowId window, int x, int y) {
        screen.Focus(window);
        Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                 std::to_string(y)});
    }

    void ClickAt(VirtualScreen::WindowId window, int x, int y) {
        PointAt(window, x, y);
        Xdotool({"mousedown", "1"});
        std::this_thread::sleep_for(100ms);
        Xdotool({"mouseup", "1"});
    }

    // A screenshot of the window, kept under the build folder.
    std::optional<Picture> Shoot(VirtualScreen::WindowId window, const std::string& name) {
        const std::string path = shots / (name + ".png");
        if (RunToEnd({"import", "-window", std::to_string(window), path}, screen.Name()) != 0) {
            return std::nullopt;
        }
        Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
        if (pixels == nullptr) {
            return std::nullopt;
        }
        picture.rgb.assign(pixels,
                           pixels + static_cast<std::size_t>(picture.width) * picture.height * 3);
        stbi_image_free(pixels);
        return picture;
    }

    // Screenshots of the window, with the pointer resting on it, until one passes the
    // test; the last one stays under its name.
    bool ShootUntil(VirtualScreen::WindowId window, const std::string& name,
                    const std::function<bool(const Picture&)>& passes,
                    std::chrono::seconds limit = 30s) {
        PointAt(window, 940, 630);
        for (auto end = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < end;) {
            if (auto shot = Shoot(window, name); shot && passes(*shot)) {
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // What both programs wrote, for a failure's message.
    std::string Outputs() {
        std::string text;
        for (const char* name : {"a", "b"}) {
            std::ifstream in(folder / (std::string(name) + "/box.log"));
            text += std::string("\nbox ") + name + " output:\n" +
                    std::string(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }

    VirtualScreen screen;
    TwoIdentities identities;
    TempDir folder;
    const std::filesystem::path shots = VELMORA_SCREENSHOT_DIR;
    std::vector<pid_t> children;
};

// The rack's name plate, light metal once the panel is built.
bool PanelShown(const Picture& picture) {
    const auto plate = picture.Mean(560, 430, 120, 40);
    return plate[0] + plate[1] + plate[2] > 3 * 100;
}

// The agreement page, light inside its frame once the stand-in server's page has loaded.
bool AgreementShown(const Picture& picture) {
    const auto page = picture.Mean(40, 72, 880, 496);
    return page[0] + page[1] + page[2] > 3 * 150;
}

bool LcdLit(const Picture& picture) {
    return picture.Mean(kLcdX, kLcdY, kLcdW, kLcdH)[2] > 150;
}

// The test cameras: colour bars, bright on the left, on the back one; a ball on black on
// the front one, which a box shows after switching on.
bool ScreenShowsColourBars(const Picture& picture) {
    const auto left = picture.Mean(kScreenX + 4, kScreenY + 4, kScreenW / 10, kScreenH / 2);
    return left[0] + left[1] + left[2] > 3 * 120;
}

TEST_F(TwoWindows, ClickedLikeAPersonTheOtherBoxPlaysWhatOneSaid) {
    const std::string url = StartServer();
    ASSERT_FALSE(url.empty()) << "the stand-in server did not start";
    StartBox("a", url, identities.names[0]);
    StartBox("b", url, identities.names[1]);
    const std::optional<VirtualScreen::WindowId> a = screen.FindWindow("Velmora", 20s, children[1]);
    const std::optional<VirtualScreen::WindowId> b = screen.FindWindow("Velmora", 20s, children[2]);
    ASSERT_TRUE(a && b) << Outputs();
    // Side by side, so that neither hides the other.
    screen.MoveWindow(*a, 0, 0);
    screen.MoveWindow(*b, 960, 0);

    for (VirtualScreen::WindowId window : {*a, *b}) {
        const std::string name = window == *a ? "a" : "b";
        ASSERT_TRUE(ShootUntil(window, name + "-agreement",
                               [](const Picture& shot) {
                                   return shot.Mean(kAcceptX - 20, kAcceptY - 10, 40, 20)[1] > 40;
                               }))
            << "no agreement buttons" << Outputs();
        EXPECT_TRUE(ShootUntil(window, name + "-agreement", AgreementShown))
            << "no agreement page" << Outputs();
        ClickAt(window, kAcceptX, kAcceptY);
        ASSERT_TRUE(
            ShootUntil(window, name + "-switched-off",
                       [](const Picture& shot) { return PanelShown(shot) && !LcdLit(shot); }))
            << "no panel" << Outputs();
        ClickAt(window, kPowerX, kPowerY);
        ASSERT_TRUE(ShootUntil(window, name + "-switched-on", LcdLit))
            << "the LCD did not light" << Outputs();
    }
    auto own = Shoot(*b, "b-switched-on");
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(ScreenShowsColourBars(*own)) << "B shows its own camera, the ball";

    // A back on its first camera, then "talk" held for two seconds.
    ClickAt(*a, kToggleX, kToggleY);
    ASSERT_TRUE(ShootUntil(*a, "a-talking", ScreenShowsColourBars)) << Outputs();
    PointAt(*a, kTalkX, kTalkY);
    Xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(2s);
    Xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(1s);  // A takes the release before the pointer leaves

    PointAt(*b, 900, 600);
    EXPECT_TRUE(
        ShootUntil(*b, "b-playing",
                   [](const Picture& shot) { return LcdLit(shot) && ScreenShowsColourBars(shot); }))
        << "B's little screen never showed A's picture" << Outputs();
}

}  // namespace
}  // namespace velmora::testing
