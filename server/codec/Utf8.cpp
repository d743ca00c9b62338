/*
 * Checks bytes against the UTF-8 rules without decoding them to code points. Utf8CharacterLength
 * judges one character from its lead byte and the bytes after it; IsValidUtf8 walks a text by
 * adding up those lengths and fails at the first 0.
 */
#include "server/codec/Utf8.h"

#include <cstdint>
#include <cstring>

namespace velmora {

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t length = text.size();
    if (at >= length) {
        return 0;
    }
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t extra;
    std::uint8_t low = 0x80;   // the bounds of the second byte, which rule out
    std::uint8_t high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        // E0 A0 80 is U+0800, the first value that needs three bytes; ED 9F BF is U+D7FF, just
        // below the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test comes first so that bytes[at + 1] is not read past the end: for a cut-off E2
    // 82, extra is 2 but one byte is left, so the result is 0.
    if (extra > length - at - 1 || bytes[at + 1] < low || bytes[at + 1] > high) {
        return 0;
    }
    for (std::size_t k = 2; k <= extra; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return extra + 1;
}

bool IsValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length) {
        // Replies are mostly Base64 or plain ASCII: skip eight ASCII bytes at a time.
        if (i + 8 <= length) {
            std::uint64_t word;
            // memcpy, because bytes + i need not be aligned. The mask tests the top bit of each
            // byte, so byte order does not matter.
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t character = Utf8CharacterLength(text, i);
        if (character == 0) {
            return false;
        }
        i += character;
    }
    return true;
}

}  // namespace velmora
