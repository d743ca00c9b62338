#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/protocol/Protocol.h"
#include "tools/devserver/DevServer.h"

namespace velmora::testing {

// The stand-in server on a free loopback port, serving until the object goes.
struct StandInServer {
    explicit StandInServer(std::string news = "Benvenuti su Velmora") {
        devserver::DevServerOptions options;
        options.port = 0;
        options.news = std::move(news);
        server = std::make_unique<devserver::DevServer>(options);
        started = server->Start();
    }
    std::string ServerUrl() const { return server->ServerUrl(); }
    // Scheme, host and port: the web host of its pages.
    std::string WebHost() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }

    std::unique_ptr<devserver::DevServer> server;
    bool started = false;
};

// The address of a server that is down: a loopback port held without listening, so a
// connection there is refused and no other server can be given the port while this lives.
class ServerThatIsDown {
  public:
    ServerThatIsDown() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("ServerThatIsDown");
            std::abort();
        }
        port_ = ntohs(address.sin_port);
    }
    ~ServerThatIsDown() { ::close(socket_); }
    ServerThatIsDown(const ServerThatIsDown&) = delete;
    ServerThatIsDown& operator=(const ServerThatIsDown&) = delete;

    std::string ServerUrl() const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(protocol::ScriptPath);
    }

  private:
    int socket_;
    int port_ = 0;
};

}  // namespace velmora::testing
