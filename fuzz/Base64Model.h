#pragma once

// A plain, slow model of the Base64 decoders, one character at a time, for the fuzz
// targets to hold the fast ones to.

#include <cstdint>
#include <string>
#include <string_view>

#include "server/codec/Base64.h"

namespace velmora::fuzz {

// The bytes of whole groups, then one or two bytes for a final group of two or three
// characters; a lone final character gives nothing.
inline std::string DecodeAlphabetText(std::string_view text) {
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        bits = bits << 6 | static_cast<std::uint32_t>(Base64Alphabet.find(c));
        if (++count == 4) {
            bytes.push_back(static_cast<char>(bits >> 16));
            bytes.push_back(static_cast<char>(bits >> 8));
            bytes.push_back(static_cast<char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count >= 2) {
        bits <<= 6 * (4 - count);
        bytes.push_back(static_cast<char>(bits >> 16));
        if (count == 3) {
            bytes.push_back(static_cast<char>(bits >> 8));
        }
    }
    return bytes;
}

// What the stopping decoder reads: the text up to its first character outside the
// alphabet ("=" included).
inline std::string_view StoppingPrefix(std::string_view text) {
    return text.substr(0, text.find_first_not_of(Base64Alphabet));
}

}  // namespace velmora::fuzz
