// The stand-in server's protocol state takes any sequence of commands from a few devices
// without fault and within small limits. Each input line is one request: its first byte
// names the device (its value modulo 3) and whether the rest is the plain command (even)
// or the encoded file part that the server script decodes (odd). Every reply must come
// back whole through the codec, as the box reads it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/codec/TextCodec.h"
#include "tools/devserver/DevServerState.h"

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

    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        const auto selector = static_cast<unsigned char>(line.front());
        const std::string device = "device" + std::to_string(selector % 3);
        const std::string_view rest = line.substr(1);
        const std::string reply = selector % 2 == 0
                                      ? state.Handle(device, rest)
                                      : state.Handle(device, velmora::DecodeReply(rest));
        if (velmora::DecodeReply(velmora::EncodeRequest(reply)) != reply) {
            std::abort();
        }
    }
    return 0;
}
