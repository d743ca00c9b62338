#include "tools/devserver/DevServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "server/protocol/Protocol.h"
#include "tools/devserver/ScriptRequest.h"

namespace velmora::devserver {
namespace {

constexpr const char* kAgreementPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Velmora user agreement</title></head>
<body>
<h1>Velmora user agreement</h1>
<p>Velmora sends the video messages you record to every user switched on to the same
channel. Do not send anything that is unlawful, hateful, or that shows someone who has not
agreed to it.</p>
<p>Messages are not stored once they are delivered. Users who break these rules can be
reported and ignored.</p>
<p>By accepting you agree to these terms.</p>
</body></html>
)";

constexpr const char* kReportAbusePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Report abuse</title></head>
<body>
<h1>Report abuse</h1>
<p>To report a message or a user, write down the channel, the time and the sender's name
shown on the box, and send them to the server's operator.</p>
</body></html>
)";

}  // namespace

DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)),
      state_(options_.news, options_.limits),
      http_(std::make_unique<httplib::Server>()) {
    Route();
}

DevServer::~DevServer() {
    Stop();
}

void DevServer::Route() {
    http_->set_payload_max_length(options_.maxRequestBytes);
    http_->Post(std::string(protocol::ScriptPath),
                [this](const httplib::Request& request, httplib::Response& response) {
                    HandleScriptRequest(state_, request, response);
                });
    http_->Get("/EuLeS/velmora_eula.html",
               [](const httplib::Request&, httplib::Response& response) {
                   response.set_content(kAgreementPage, "text/html; charset=utf-8");
               });
    http_->Get("/report-abuse", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kReportAbusePage, "text/html; charset=utf-8");
    });
    http_->Get("/AppImg/velmora_256.png", [this](const httplib::Request&,
                                                 httplib::Response& response) {
        std::ifstream file(options_.bundleDir + "/velmora_256.png", std::ios::binary);
        if (!file) {
            response.status = 404;
            return;
        }
        response.set_content(std::string(std::istreambuf_iterator<char>(file), {}), "image/png");
    });
}

bool DevServer::Start() {
    if (listener_.joinable()) {
        return true;
    }
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ <= 0) {
            return false;
        }
    } else {
        if (!http_->bind_to_port(options_.host, options_.port)) {
            return false;
        }
        port_ = options_.port;
    }
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that has begun to accept.
    while (!http_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string DevServer::ServerUrl() const {
    return "http://" + options_.host + ":" + std::to_string(port_) +
           std::string(protocol::ScriptPath);
}

void DevServer::Stop() {
    if (listener_.joinable()) {
        http_->stop();
        listener_.join();
    }
}

}  // namespace velmora::devserver
