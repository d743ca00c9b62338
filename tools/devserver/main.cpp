// velmora-devserver: the stand-in server for two boxes on one machine.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "server/codec/Utf8.h"
#include "tools/devserver/DevServer.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora-devserver [--host ADDRESS] [--port PORT] [--news TEXT] [--bundle-dir DIR]\n"
    "                         [--forget-after SECONDS]\n";

std::optional<long> Number(const std::string& value, long low, long high) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // An empty value needs its own test because strtol reports no error for it and returns 0.
    // Trailing characters are refused, and a number too large for long comes back as the largest
    // long, which the range then refuses.
    if (value.empty() || *end != '\0' || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::devserver::DevServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Tested first because help is the only flag without a value.
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes.
        const std::string value = argv[++i];
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--port") {
            const auto port = Number(value, 0, 65535);
            if (!port) {
                std::fprintf(stderr, "velmora-devserver: bad port '%s'\n", value.c_str());
                return 2;
            }
            options.port = static_cast<int>(*port);
        } else if (flag == "--news") {
            // The box takes an empty reply to its start-up check for a failure.
            if (value.empty() || !velmora::IsValidUtf8(value)) {
                std::fputs("velmora-devserver: the news must be a text, in UTF-8\n", stderr);
                return 2;
            }
            options.news = value;
        } else if (flag == "--bundle-dir") {
            options.bundleDir = value;
        } else if (flag == "--forget-after") {
            // From one second to 365 days, 31536000 seconds.
            const auto seconds = Number(value, 1, 86400 * 365);
            if (!seconds) {
                std::fprintf(stderr, "velmora-devserver: bad --forget-after '%s'\n", value.c_str());
                return 2;
            }
            options.limits.forgetAfter = std::chrono::seconds(*seconds);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    // SIGINT and SIGTERM end the server through sigwait, not a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server starts, since new threads inherit the mask. A thread with the
    // signals unblocked could receive one, and its default action would end the process without
    // Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    velmora::devserver::DevServer server(options);
    // A failed start exits with 1, bad arguments with 2, so a script can tell them apart.
    if (!server.Start()) {
        std::fprintf(stderr, "velmora-devserver: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("velmora-devserver: serving %s\n", server.ServerUrl().c_str());
    // Output to a pipe is buffered, so without the flush a program waiting for this line might not
    // see it until the end.
    std::fflush(stdout);
    int received = 0;
    // The main thread sleeps here until a signal comes, then calls Stop as ordinary code, free of
    // the limits of a signal handler.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
