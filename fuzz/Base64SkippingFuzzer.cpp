// The skipping decoder takes any text without fault, to the bytes the plain model gives;
// where the two decoders meet (padded Base64 without line breaks) they give the same
// bytes; broken lines decode whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/Base64Model.h"
#include "server/codec/Base64.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The text with "\r\n" after every 76 characters, as mail and some servers send it.
std::string BrokenLines(std::string_view text) {
    std::string broken;
    for (std::size_t i = 0; i < text.size(); i += 76) {
        broken.append(text.substr(i, 76));
        broken.append("\r\n");
    }
    return broken;
}

// The plain model of the skipping decoder.
velmora::ByteBuffer SkippingModel(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 128) {
            return {};
        }
    }
    const std::size_t padding = text.find('=');
    std::string kept;
    for (char c : text.substr(0, padding)) {
        if (velmora::Base64Alphabet.find(c) != std::string_view::npos) {
            kept.push_back(c);
        }
    }
    if (padding == std::string_view::npos) {
        kept.resize(kept.size() / 4 * 4);
    }
    const std::string bytes = velmora::fuzz::DecodeAlphabetText(kept);
    return velmora::ByteBuffer(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const velmora::ByteBuffer any = velmora::dataWithBase64EncodedString(bytes);
    Check(any == SkippingModel(bytes));
    Check(velmora::dataWithBase64EncodedString(std::nullopt).empty());

    // The input as bytes: its padded Base64 decodes to it with both decoders.
    const velmora::ByteBuffer buffer(data, data + size);
    const std::string encoded = velmora::base64Encoding(buffer);
    Check(encoded == velmora::Base64Encode(data, size));
    Check(velmora::dataWithBase64EncodedString(encoded) == buffer);
    Check(velmora::Base64Decode(encoded) == bytes);
    Check(velmora::dataWithBase64EncodedString(BrokenLines(encoded)) == buffer);

    // The input as a text of whole groups of the alphabet: both decoders agree.
    std::string groups;
    for (std::size_t i = 0; i < size / 4 * 4; ++i) {
        groups.push_back(velmora::Base64Alphabet[data[i] % 64]);
    }
    const velmora::ByteBuffer skipped = velmora::dataWithBase64EncodedString(groups);
    const std::string stopped = velmora::Base64Decode(groups);
    Check(std::string_view(reinterpret_cast<const char*>(skipped.data()), skipped.size()) ==
          stopped);
    return 0;
}
