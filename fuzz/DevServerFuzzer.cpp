// The stand-in server's script takes any sequence of parsed requests from a few devices
// without fault and within small limits. Each input line is one request; its first byte s
// picks the device (s modulo 3), whether the rest is a plain command that the fuzzer
// encodes as the box does (s & 8 clear) or the file part's bytes as they came (set), and
// leaves out the product field when s & 16 is set. A request with every field gets a reply
// that comes back whole through the codec and is UTF-8; one without gets 400.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/codec/TextCodec.h"
#include "server/codec/Utf8.h"
#include "server/protocol/Protocol.h"
#include "tools/devserver/DevServerState.h"
#include "tools/devserver/ScriptRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::devserver::StateLimits limits;
    limits.devices = 2;
    limits.recordsPerDevice = 2;
    limits.queuedBytes = 4096;
    limits.chatLines = 3;
    limits.textBytes = 16;
    limits.ignoredPerDevice = 4;
    limits.usersRecordInterval = std::chrono::seconds{0};
    velmora::devserver::DevServerState state("news", limits);
    namespace protocol = velmora::protocol;

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        const auto selector = static_cast<unsigned char>(line.front());
        const std::string_view rest = line.substr(1);
        const bool whole = (selector & 16) == 0;

        velmora::devserver::ScriptForm form;
        form.device = "device" + std::to_string(selector % 3);
        if (whole) {
            form.product = std::string(protocol::ProductName);
        }
        form.command = (selector & 8) == 0 ? velmora::EncodeRequest(rest) : std::string(rest);

        const velmora::devserver::ScriptAnswer answer =
            velmora::devserver::AnswerScriptRequest(state, form);
        if (!whole) {
            if (answer.status != 400) {
                std::abort();
            }
            continue;
        }
        // Every reply comes back whole through the codec and is UTF-8, which the box
        // requires of a reply.
        const std::string reply = velmora::DecodeReply(answer.body);
        if (velmora::EncodeRequest(reply) != answer.body || !velmora::IsValidUtf8(reply)) {
            std::abort();
        }
    }
    return 0;
}
