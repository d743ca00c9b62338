#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace velmora::testing {

// An httplib server on a free loopback port, serving on a thread of its own from Start
// until the object goes. Its routes are set on `http` before Start; an owner whose routes
// use its other members declares this one last, so that serving ends before they go.
class LoopbackHttpServer {
  public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer() {
        http.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Returns once the loop runs: a stop before it has started would go unseen.
    void Start() {
        port_ = http.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http.listen_after_bind(); });
        while (port_ > 0 && !http.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int Port() const { return port_; }
    // Scheme, host and port.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    httplib::Server http;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace velmora::testing
