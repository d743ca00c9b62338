/*
 * Turns one posted form into an HTTP answer: it checks the fields, decodes the command, asks the
 * state and encodes the reply.
 */
#include "tools/devserver/ScriptRequest.h"

#include "server/codec/TextCodec.h"
#include "tools/devserver/Texts.h"

namespace velmora::devserver {

ScriptAnswer AnswerScriptRequest(DevServerState& state, const ScriptForm& form) {
    // The product must be present, but its value is not looked at. The identifier is checked first
    // because Handle relies on it.
    if (!form.device || !form.product || !form.command || !IsDeviceIdentifier(*form.device)) {
        return {400, {}};
    }
    const Answer answer = state.Handle(*form.device, DecodeReply(*form.command));
    switch (answer.kind) {
        case Answer::Kind::Reply:
            return {200, EncodeRequest(answer.text)};
        case Answer::Kind::Refused:
            return {400, {}};
        case Answer::Kind::Full:
            return {503, {}};
    }
    return {500, {}};
}

}  // namespace velmora::devserver
