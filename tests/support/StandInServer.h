#pragma once

#include <memory>
#include <string>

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

// The address of a stand-in server that has gone: nothing listens there.
inline std::string ServerThatIsDown() {
    StandInServer gone;
    return gone.ServerUrl();
}

}  // namespace velmora::testing
