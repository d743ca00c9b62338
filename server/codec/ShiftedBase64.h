#pragma once

// Private to the codec: the one Base64 core, with an optional per-byte shift by
// position parity fused into the same pass.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::codec {

// Added to the byte at positions 1, 3, 5, ... and 2, 4, 6, ... (modulo 256).
struct Shifts {
    int odd = 0;
    int even = 0;
};

constexpr std::size_t EncodedLength(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

// Room DecodeShifted needs for a text of that many characters (with write slack).
constexpr std::size_t DecodeCapacity(std::size_t chars) {
    return chars / 4 * 3 + 8;
}

// Writes EncodedLength(length) characters to out.
void EncodeShifted(const std::uint8_t* in, std::size_t length, char* out, Shifts shifts);

enum class OutsideAlphabet { Stop, Skip };

// Decodes into out (DecodeCapacity(text.size()) bytes) and applies the shifts to the
// decoded bytes. Stop: ends at the first "=" or character outside the alphabet and keeps
// a final partial group. Skip: skips such characters, ends at the first "=", drops a
// group left open at the end, and gives nullopt for a text with a byte of 128 or more.
// Returns the number of bytes written.
std::optional<std::size_t> DecodeShifted(std::string_view text, std::uint8_t* out,
                                         OutsideAlphabet mode, Shifts shifts);

}  // namespace velmora::codec
