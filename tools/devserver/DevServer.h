#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "tools/devserver/DevServerState.h"

namespace httplib {
class Server;
}

namespace velmora::devserver {

struct DevServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::string news = "Welcome to Velmora, the radio box for video messages.";
    std::string bundleDir = "build/bundle";  // where the share picture is read from
    std::size_t maxRequestBytes = std::size_t{48} << 20;
    StateLimits limits;
};

// The stand-in server: POST of the server script with its three form fields, and the web
// host's pages, on one port. Serves on its own threads from Start until Stop.
class DevServer {
  public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving; false when the address cannot be bound.
    bool Start();
    // The bound port, once started.
    int Port() const { return port_; }
    // The URL of the server script, once started.
    std::string ServerUrl() const;
    // Stops serving and waits for the serving threads. Safe to call twice.
    void Stop();

  private:
    void Route();

    const DevServerOptions options_;
    DevServerState state_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    int port_ = 0;
};

}  // namespace velmora::devserver
