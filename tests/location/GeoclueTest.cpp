// The GeoClue2 location service through its client library, on a private system bus that
// the test starts with its own GeoClue daemon, fed a position as NMEA sentences, and an
// agent that answers the permission question. Where the daemon cannot be started here the
// tests that need it are skipped and say why. The client library keeps one system bus
// connection per process, so each test needs a process of its own, as CTest runs them.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/location/geoclue/GeoclueLocation.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/Fixtures.h"

extern char** environ;

namespace velmora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kDaemon = "/usr/libexec/geoclue";
constexpr const char* kBus = "/usr/bin/dbus-daemon";

// Waits up to limit for ready to hold, checking every 20 ms.
template <typename Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A child process, ended and reaped when this goes.
class Child {
  public:
    explicit Child(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

// A listening Unix socket that writes one NMEA fix every 100 ms to whoever connects.
class NmeaFeed {
  public:
    explicit NmeaFeed(std::string path) : path_(std::move(path)) {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~NmeaFeed() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

  private:
    void Serve() {
        // 41 degrees 54 minutes north, 12 degrees 30 minutes east: Rome.
        const std::string fix =
            "$GPGGA,123519,4154.000,N,01230.000,E,1,08,0.9,545.4,M,46.9,M,,*41\r\n";
        const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        while (peer >= 0 && !stop_) {
            if (send(peer, fix.data(), fix.size(), MSG_NOSIGNAL) < 0) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        if (peer >= 0) {
            close(peer);
        }
    }

    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The desktop's agent, on a GLib thread of its own: registers with the daemon and allows
// every application, or has location turned off.
class Agent {
  public:
    Agent(std::string busAddress, bool grants) : grants_(grants) {
        thread_ = std::thread([this, busAddress = std::move(busAddress)] { Run(busAddress); });
        WaitUntil([this] { return answered_.load(); }, 15s);
    }
    ~Agent() {
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }
    bool Registered() const { return registered_; }

  private:
    void Run(const std::string& busAddress) {
        g_main_context_push_thread_default(context_);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.GeoClue2.Agent'>"
            "<method name='AuthorizeApp'><arg name='desktop_id' type='s' direction='in'/>"
            "<arg name='req_accuracy_level' type='u' direction='in'/>"
            "<arg name='authorized' type='b' direction='out'/>"
            "<arg name='allowed_accuracy_level' type='u' direction='out'/></method>"
            "<property name='MaxAccuracyLevel' type='u' access='read'/>"
            "</interface></node>",
            nullptr);
        static const GDBusInterfaceVTable kVTable{
            [](GDBusConnection*, const char*, const char*, const char*, const char*,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
                const char* app = nullptr;
                guint32 level = 0;
                g_variant_get(parameters, "(&su)", &app, &level);
                const gboolean grants = static_cast<Agent*>(data)->grants_ ? TRUE : FALSE;
                g_dbus_method_invocation_return_value(invocation,
                                                      g_variant_new("(bu)", grants, level));
            },
            // Location turned off in the desktop's settings is a most accurate level of 0.
            [](GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
               gpointer data) -> GVariant* {
                return g_variant_new_uint32(static_cast<Agent*>(data)->grants_ ? 8 : 0);
            },
            nullptr,
            {}};
        if (connection != nullptr) {
            g_dbus_connection_register_object(connection, "/org/freedesktop/GeoClue2/Agent",
                                              info->interfaces[0], &kVTable, this, nullptr,
                                              nullptr);
            connection_ = connection;
            AddAgent();
        } else {
            answered_ = true;
        }
        g_main_loop_run(loop_);
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_dbus_node_info_unref(info);
        g_main_context_pop_thread_default(context_);
    }

    // Asked without blocking the loop: the daemon reads the agent's properties before it
    // answers. The daemon takes its name a little after it starts, so a refusal is
    // asked again, for up to 10 s.
    void AddAgent() {
        g_dbus_connection_call(
            connection_, "org.freedesktop.GeoClue2", "/org/freedesktop/GeoClue2/Manager",
            "org.freedesktop.GeoClue2.Manager", "AddAgent",
            g_variant_new("(s)", "geoclue-demo-agent"), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* agent = static_cast<Agent*>(data);
                GVariant* reply =
                    g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                if (reply != nullptr) {
                    g_variant_unref(reply);
                    agent->registered_ = true;
                    agent->answered_ = true;
                } else if (++agent->attempts_ >= 50) {
                    agent->answered_ = true;
                } else {
                    GSource* again = g_timeout_source_new(200);
                    g_source_set_callback(
                        again,
                        [](gpointer data) -> gboolean {
                            static_cast<Agent*>(data)->AddAgent();
                            return G_SOURCE_REMOVE;
                        },
                        agent, nullptr);
                    g_source_attach(again, agent->context_);
                    g_source_unref(again);
                }
            },
            this);
    }

    const bool grants_;
    GDBusConnection* connection_ = nullptr;
    int attempts_ = 0;
    GMainContext* context_ = g_main_context_new();
    GMainLoop* loop_ = g_main_loop_new(context_, FALSE);
    std::atomic<bool> answered_{false};
    std::atomic<bool> registered_{false};
    std::thread thread_;
};

struct Reports {
    std::vector<Coordinate> positions;
};

// The main thread's side: the run loop drained until a report or a log line comes.
struct Listener {
    void Wait(std::chrono::milliseconds limit) {
        WaitUntil(
            [this] {
                runLoop->Drain();
                return !reports.positions.empty() || !log->Lines().empty();
            },
            limit);
    }
    std::shared_ptr<RunLoop> runLoop = std::make_shared<RunLoop>();
    std::shared_ptr<CapturedLog> log = std::make_shared<CapturedLog>();
    Reports reports;
};

// The private bus with GeoClue and its position feed; Skip says why it could not be had.
// GIO keeps one system-bus connection per process, closed for good when this bus goes, so
// each test needs a process of its own, as CTest runs them.
class GeoclueService : public ::testing::Test {
  protected:
    void Start(bool agentGrants) {
        if (access(kDaemon, X_OK) != 0 || access(kBus, X_OK) != 0) {
            skip = "GeoClue's daemon or dbus-daemon is not installed";
            return;
        }
        const fs::path dir = folder.Path();
        busAddress = "unix:path=" + (dir / "bus").string();
        std::ofstream(dir / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
               "<busconfig><type>system</type><listen>"
            << busAddress
            << "</listen><auth>EXTERNAL</auth><policy context='default'><allow user='*'/>"
               "<allow own='*'/><allow send_destination='*'/><allow receive_sender='*'/>"
               "</policy></busconfig>";
        bus.emplace(std::vector<std::string>{kBus, "--nofork",
                                             "--config-file=" + (dir / "bus.conf").string()});
        if (!bus->Started() || !WaitUntil([&] { return fs::exists(dir / "bus"); }, 5s)) {
            skip = "a private dbus-daemon could not be started";
            return;
        }
        setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1);
        // The daemon's own network sources go through a proxy that is not there, so that
        // they fail at once on loopback instead of looking up their servers' names.
        setenv("http_proxy", "http://127.0.0.1:9", 1);
        setenv("https_proxy", "http://127.0.0.1:9", 1);
        feed.emplace((dir / "nmea").string());
        daemon.emplace(std::vector<std::string>{kDaemon, "--timeout=0",
                                                "--nmea-socket=" + (dir / "nmea").string()});
        agent.emplace(busAddress, agentGrants);
        if (!daemon->Started() || !agent->Registered()) {
            skip = "GeoClue's daemon did not come up on the private bus";
        }
    }

    testing::TempDir folder;
    std::string busAddress;
    std::optional<Child> bus;
    std::optional<NmeaFeed> feed;
    std::optional<Child> daemon;
    std::optional<Agent> agent;
    std::string skip;
    Listener listener;
};

TEST_F(GeoclueService, TheFirstFixComesToTheMainThread) {
    Start(true);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    GeoclueLocation location("velmora", listener.runLoop, listener.log);
    // GeoClue finds a city-level position only through the network; asked for an exact one
    // it reads the NMEA feed.
    location.StartUpdatingLocation(10, [&](const std::vector<Coordinate>& positions) {
        EXPECT_TRUE(listener.runLoop->IsMainThread());
        location.StopUpdatingLocation();
        listener.reports.positions = positions;
    });
    listener.Wait(30s);
    ASSERT_EQ(listener.reports.positions.size(), 1u)
        << (listener.log->Lines().empty() ? "" : listener.log->Lines()[0]);
    EXPECT_NEAR(listener.reports.positions[0].latitude, 41.9, 1e-6);
    EXPECT_NEAR(listener.reports.positions[0].longitude, 12.5, 1e-6);
}

TEST_F(GeoclueService, ARefusalReportsNothingAndLogsOneLine) {
    Start(false);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    GeoclueLocation location("velmora", listener.runLoop, listener.log);
    location.StartUpdatingLocation(1000, [&](const std::vector<Coordinate>& positions) {
        listener.reports.positions = positions;
    });
    listener.Wait(30s);
    EXPECT_TRUE(listener.reports.positions.empty());
    ASSERT_EQ(listener.log->Lines().size(), 1u);
    EXPECT_TRUE(listener.log->Contains("location: GeoClue gives no position"))
        << listener.log->Lines()[0];
}

TEST_F(GeoclueService, GoingWhileWaitingForAFixEndsAtOnce) {
    Start(true);
    if (!skip.empty()) {
        GTEST_SKIP() << skip;
    }
    // At city accuracy the daemon looks only to the network, which is not there.
    auto location = std::make_unique<GeoclueLocation>("velmora", listener.runLoop, listener.log);
    location->StartUpdatingLocation(1000, [&](const std::vector<Coordinate>& positions) {
        listener.reports.positions = positions;
    });
    listener.Wait(1s);
    const auto before = std::chrono::steady_clock::now();
    location.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_TRUE(listener.reports.positions.empty());
    EXPECT_TRUE(listener.log->Lines().empty()) << listener.log->Lines()[0];
}

TEST(GeoclueLocation, NoServiceOnTheBusReportsNothingAndLogsOneLine) {
    testing::TempDir folder;
    const std::string address = "unix:path=" + (folder.Path() / "no-bus").string();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    Listener listener;
    {
        GeoclueLocation location("velmora", listener.runLoop, listener.log);
        location.StartUpdatingLocation(1000, [&](const std::vector<Coordinate>& positions) {
            listener.reports.positions = positions;
        });
        listener.Wait(10s);
    }
    listener.runLoop->Drain();
    EXPECT_TRUE(listener.reports.positions.empty());
    ASSERT_EQ(listener.log->Lines().size(), 1u);
    EXPECT_TRUE(listener.log->Contains("location: GeoClue gives no position"));
}

}  // namespace
}  // namespace velmora::platform
