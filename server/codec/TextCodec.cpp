/*
 * Encodes and decodes command texts by running the Base64 core with a byte shift that depends on
 * position.
 */
#include "server/codec/TextCodec.h"

#include "server/codec/ShiftedBase64.h"

namespace velmora {

void EncodeRequestAppend(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + codec::EncodedLength(text.size()));
    // Positions count from the start of text, not of out, so earlier content of out doesn't alter
    // the encoding.
    codec::EncodeShifted(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                         out.data() + start, {OddShift, EvenShift});
}

std::string EncodeRequest(std::string_view text) {
    std::string encoded;
    EncodeRequestAppend(text, encoded);
    return encoded;
}

std::string DecodeReply(std::string_view body) {
    std::string text(codec::DecodeCapacity(body.size()), '\0');
    // Negated shifts undo the encoding: "AA" (65, 65) was sent as 72, 62 and returns to 65, 65.
    const auto written =
        codec::DecodeShifted(body, reinterpret_cast<std::uint8_t*>(text.data()),
                             codec::OutsideAlphabet::Stop, {-OddShift, -EvenShift});
    text.resize(written.value_or(0));
    return text;
}

}  // namespace velmora
