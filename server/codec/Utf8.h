#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Pure,
// safe on any thread.
bool IsValidUtf8(std::string_view text);

// The length in bytes (1 to 4) of the well-formed character that starts at text[at], or
// 0 when none does (at is past the end, or the bytes there are not UTF-8). Pure.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

}  // namespace velmora
