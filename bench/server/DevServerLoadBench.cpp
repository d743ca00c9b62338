// The stand-in server under load on loopback: a normal request while slow clients hold
// connections open, half of them trickling a request a byte at a time, half silent.
// Reports the normal request's latency; run it by hand (see README).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/curl/CurlHttpClient.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "server/protocol/RequestBody.h"
#include "tests/support/RawConnection.h"
#include "tools/devserver/DevServer.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

void BM_NormalRequestAmongSlowClients(benchmark::State& state) {
    devserver::DevServerOptions options;
    options.port = 0;
    options.readTimeoutSeconds = 600;
    options.log = [](std::string_view) {};
    devserver::DevServer server(options);
    if (!server.Start()) {
        state.SkipWithError("the server could not start");
        return;
    }
    const auto slowCount = static_cast<int>(state.range(0));
    const std::string head = "POST " + std::string(protocol::ScriptPath) +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < slowCount; ++i) {
        // Five addresses, as many clients would come from, each under the bound per address.
        slow.push_back(
            std::make_unique<RawConnection>(server.Port(), "127.0.0." + std::to_string(2 + i % 5)));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (std::size_t at = 0; !done; at = (at + 1) % head.size()) {
            for (std::size_t i = 0; i < slow.size(); i += 2) {
                slow[i]->Send(head.substr(at, 1));
            }
            std::this_thread::sleep_for(100ms);
        }
    });

    platform::CurlHttpClient http;
    const platform::HttpPost request{
        server.ServerUrl(),
        {"Content-Type: " + protocol::RequestContentType()},
        protocol::RequestBody("0123456789abcdef0123456789abcdef",
                              protocol::ScaNCommand("0123456789abcdef0123456789abcdef")),
        {}};
    for (auto _ : state) {
        const platform::HttpReply reply = http.Post(request);
        if (!reply.completed || reply.status != 200) {
            state.SkipWithError("the normal request failed");
            break;
        }
    }
    done = true;
    trickle.join();
    int open = 0;
    for (const auto& connection : slow) {
        open += connection->ClosedWithin(0ms) ? 0 : 1;
    }
    state.counters["slow_clients_open"] = open;
}
BENCHMARK(BM_NormalRequestAmongSlowClients)
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora
