// Any text decodes without fault with the stopping decoder, to the bytes the plain model
// gives; encoding round-trips.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Base64Model.h"
#include "server/codec/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = velmora::Base64Decode(bytes);
    if (decoded != velmora::fuzz::DecodeAlphabetText(velmora::fuzz::StoppingPrefix(bytes))) {
        std::abort();
    }

    const std::string encoded = velmora::Base64Encode(data, size);
    if (encoded.size() != (size + 2) / 3 * 4 || velmora::Base64Decode(encoded) != bytes) {
        std::abort();
    }
    return 0;
}
