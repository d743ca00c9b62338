// Any reply body decodes without fault, to what the plain model gives; the codec round-trips every
// byte string.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Base64Model.h"
#include "server/codec/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = velmora::DecodeReply(bytes);
    // The plain model: Base64 up to the first character outside the alphabet, then each
    // byte shifted back by its position's parity, counted from 1.
    std::string model = velmora::fuzz::DecodeAlphabetText(velmora::fuzz::StoppingPrefix(bytes));
    for (std::size_t i = 0; i < model.size(); ++i) {
        const int shift = i % 2 == 0 ? velmora::OddShift : velmora::EvenShift;
        model[i] = static_cast<char>(static_cast<unsigned char>(model[i]) - shift);
    }
    if (decoded != model) {
        std::abort();
    }

    const std::string encoded = velmora::EncodeRequest(bytes);
    if (encoded.size() != velmora::EncodedRequestLength(size) ||
        velmora::DecodeReply(encoded) != bytes) {
        std::abort();
    }
    std::string appended = "prefix";
    velmora::EncodeRequestAppend(bytes, appended);
    if (std::string_view(appended).substr(6) != encoded) {
        std::abort();
    }
    return 0;
}
