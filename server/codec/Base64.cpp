/*
 * Adapts the shared Base64 core to strings and byte buffers, passing empty shifts so that bytes go
 * through unchanged. Each function sizes its result first and lets the core write straight into
 * it.
 */
#include "server/codec/Base64.h"

#include "server/codec/ShiftedBase64.h"

namespace velmora {

void Base64EncodeAppend(const void* bytes, std::size_t length, std::string& out) {
    const std::size_t start = out.size();
    // Grown up front because the core writes through a raw pointer; 4 bytes add 8 characters.
    out.resize(start + codec::EncodedLength(length));
    codec::EncodeShifted(static_cast<const std::uint8_t*>(bytes), length, out.data() + start, {});
}

std::string Base64Encode(const void* bytes, std::size_t length) {
    std::string text;
    Base64EncodeAppend(bytes, length, text);
    return text;
}

std::string base64Encoding(const ByteBuffer& buffer) {
    return Base64Encode(buffer.data(), buffer.size());
}

std::string Base64Decode(std::string_view text) {
    // Larger than the result, since the core stores whole blocks: 8 characters reserve 14 bytes
    // and decode to at most 6.
    std::string bytes(codec::DecodeCapacity(text.size()), '\0');
    const auto written = codec::DecodeShifted(text, reinterpret_cast<std::uint8_t*>(bytes.data()),
                                              codec::OutsideAlphabet::Stop, {});
    bytes.resize(written.value_or(0));
    return bytes;
}

ByteBuffer dataWithBase64EncodedString(std::optional<std::string_view> text) {
    if (!text) {
        return {};
    }
    ByteBuffer bytes(codec::DecodeCapacity(text->size()));
    const auto written =
        codec::DecodeShifted(*text, bytes.data(), codec::OutsideAlphabet::Skip, {});
    // A rejected text comes back as nullopt and ends as an empty buffer.
    bytes.resize(written.value_or(0));
    return bytes;
}

}  // namespace velmora
