#include "tools/devserver/ScriptRequest.h"

#include <httplib.h>

#include <string>

#include "server/codec/TextCodec.h"
#include "server/protocol/Protocol.h"

namespace velmora::devserver {

void HandleScriptRequest(DevServerState& state, const httplib::Request& request,
                         httplib::Response& response) {
    const auto device = std::string(protocol::DeviceField);
    const auto product = std::string(protocol::ProductField);
    const auto command = std::string(protocol::CommandField);
    if (!request.is_multipart_form_data() || !request.has_file(device) ||
        !request.has_file(product) || !request.has_file(command)) {
        response.status = 400;
        return;
    }
    const std::string reply = state.Handle(request.get_file_value(device).content,
                                           DecodeReply(request.get_file_value(command).content));
    response.set_content(EncodeRequest(reply), "text/plain");
}

}  // namespace velmora::devserver
