#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/codec/TextCodec.h"
#include "server/protocol/Protocol.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tools/devserver/DevServerState.h"
#include "tools/devserver/ScriptRequest.h"

namespace velmora::testing {

// The stand-in server's protocol state on a free loopback port, noting every command it
// is sent, in order. Serves on its own thread until it goes.
class RecordingStandIn {
  public:
    RecordingStandIn() : state_("Benvenuti") {
        server_.http.Post(std::string(protocol::ScriptPath), [this](const httplib::Request& request,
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
        server_.Start();
    }

    std::string Url() const { return server_.Origin() + std::string(protocol::ScriptPath); }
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
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    LoopbackHttpServer server_;  // last: it stops before what its route uses goes
};

}  // namespace velmora::testing
