#pragma once

#include <cstddef>
#include <string>

#include "tools/devserver/DevServerState.h"

struct MHD_Daemon;

namespace velmora::devserver {

struct DevServerOptions {
    std::string host = "127.0.0.1";  // an IPv4 or IPv6 address
    int port = 8080;                 // 0: any free port
    std::string news = "Welcome to Velmora, the radio box for video messages.";
    std::string bundleDir = "build/bundle";               // where the share picture is read from
    std::size_t maxRequestBytes = std::size_t{48} << 20;  // the body, chunked or not: 413
    std::size_t maxHeaderBytes = std::size_t{32} << 10;   // request line and headers: 431
    unsigned readTimeoutSeconds = 10;                     // a connection silent this long is closed
    unsigned connectionsPerAddress = 32;  // more from one address are refused at once
    unsigned connections = 1024;
    unsigned threads = 4;  // each serves its connections as they become ready
    StateLimits limits;
    ServerLog log;  // the standard error when none
};

// The stand-in server: POST of the server script with its three form fields, and the web
// host's pages, on one port. Event-driven on its own threads from Start until Stop, so a
// slow or idle client holds no thread; every client's headers, body and silence are
// bounded.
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
    // Closes every connection and waits for the serving threads. Safe to call twice.
    void Stop();

    // For the serving threads.
    struct Exchange;
    const DevServerOptions& Options() const { return options_; }
    DevServerState& State() { return state_; }
    void Write(const std::string& line) const;

  private:
    const DevServerOptions options_;
    const ServerLog log_;  // the options' log, or the standard error
    DevServerState state_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
};

}  // namespace velmora::devserver
