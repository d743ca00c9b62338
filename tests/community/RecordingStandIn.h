#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/codec/TextCodec.h"
#include "server/protocol/Protocol.h"
#include "tools/devserver/DevServerState.h"
#include "tools/devserver/ScriptRequest.h"

namespace velmora::testing {

// The stand-in server's protocol state on a free loopback port, noting every command it
// is sent, in order. Serves on its own thread until it goes.
class RecordingStandIn {
  public:
    RecordingStandIn() : state_("Benvenuti") {
        http_.Post(std::string(protocol::ScriptPath), [this](const httplib::Request& request,
                                                             httplib::Response& response) {
            const std::string field(protocol::CommandField);
            if (request.has_file(field)) {
                std::lock_guard lock(mutex_);
                commands_.push_back(DecodeReply(request.get_file_value(field).content));
            }
            auto formField = [&request](std::string_view name) {
                const std::string key(name);
                return request.has_file(key) ? std::optional(request.get_file_value(key).content)
                                             : std::nullopt;
            };
            const devserver::ScriptAnswer answer = devserver::AnswerScriptRequest(
                state_, {formField(protocol::DeviceField), formField(protocol::ProductField),
                         formField(protocol::CommandField)});
            response.status = answer.status;
            response.set_content(answer.body, "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        // Bound already: connections wait in the backlog until the loop runs.
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~RecordingStandIn() {
        // A stop before the loop has started would go unseen.
        while (port_ > 0 && !http_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        http_.stop();
        thread_.join();
    }

    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(protocol::ScriptPath);
    }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // The commands with this word, in order.
    std::vector<std::string> CommandsStartingWith(const std::string& word) const {
        std::vector<std::string> found;
        for (const auto& command : Commands()) {
            if (command.starts_with(word)) {
                found.push_back(command);
            }
        }
        return found;
    }

  private:
    devserver::DevServerState state_;
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
};

}  // namespace velmora::testing
