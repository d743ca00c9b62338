#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The two shifts of the text codec, by byte position counted from 1 in every text. The
// stand-in server uses the same pair.
inline constexpr int OddShift = 7;
inline constexpr int EvenShift = -3;

// The encoded form of a command text: every byte shifted, then Base64; plain ASCII.
// Pure, safe on any thread.
std::string EncodeRequest(std::string_view text);

// The length of EncodeRequest of a text of that many bytes.
constexpr std::size_t EncodedRequestLength(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

// Appends EncodeRequest of the text to out, so a request body is built without a copy.
void EncodeRequestAppend(std::string_view text, std::string& out);

// The plain text of an encoded body: Base64 read up to its first "=" or character
// outside the alphabet, then every byte shifted back. Pure, safe on any thread.
// DecodeReply(EncodeRequest(t)) == t for every byte string t.
std::string DecodeReply(std::string_view body);

}  // namespace velmora
