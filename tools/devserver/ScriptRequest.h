#pragma once

#include <optional>
#include <string>

#include "tools/devserver/DevServerState.h"

namespace velmora::devserver {

// The three form fields of one POST of the server script, as they came; a field the
// request did not have is none.
struct ScriptForm {
    std::optional<std::string> device;
    std::optional<std::string> product;
    std::optional<std::string> command;
};

// The HTTP answer: its status and, for 200, the encoded reply.
struct ScriptAnswer {
    int status = 200;
    std::string body;
};

// 400 without the three fields or with a device identifier the server does not accept,
// else the encoded reply of the state to the decoded command, 400 for a command it
// refuses and 503 while its device table is full. Runs on a serving thread; the state
// takes its own lock.
ScriptAnswer AnswerScriptRequest(DevServerState& state, const ScriptForm& form);

}  // namespace velmora::devserver
