#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "server/codec/ByteBuffer.h"

namespace velmora {

// The standard alphabet; the character at index v stands for the six-bit value v.
inline constexpr std::string_view Base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// All conversions are pure and safe on any thread: one pass, one result allocation.

// Padded Base64 without line breaks; the empty input gives the empty text.
std::string Base64Encode(const void* bytes, std::size_t length);

// Appends Base64Encode of the bytes to out; for callers that build a larger text.
void Base64EncodeAppend(const void* bytes, std::size_t length, std::string& out);

// Reads until the end, the first "=" or the first character outside the alphabet, and
// nothing after it. A final group of two or three characters gives one or two bytes.
std::string Base64Decode(std::string_view text);

// Base64 of a whole buffer, without line breaks.
std::string base64Encoding(const ByteBuffer& buffer);

// Skips characters outside the alphabet, so broken lines decode whole; the first "="
// ends the text. An absent text, or one with a byte of 128 or more, gives an empty
// buffer; a group left open at the end without "=" is dropped.
ByteBuffer dataWithBase64EncodedString(std::optional<std::string_view> text);

}  // namespace velmora
