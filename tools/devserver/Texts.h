#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the stand-in server checks what a client sends before it keeps it or passes it on.
// Pure, safe on any thread.
namespace velmora::devserver {

// A text fit to be kept and put into replies: every byte that is not well-formed UTF-8
// replaced by U+FFFD, every protocol separator removed until none is left (so that none
// can be rebuilt from the pieces around it), then cut to at most limit bytes at a
// character boundary.
std::string CleanText(std::string_view text, std::size_t limit);

// Base64 text of the standard alphabet, its length a multiple of four, with at most two
// "=" and those only at its end; the empty text is not.
bool IsBase64Text(std::string_view text);

// A device identifier the server accepts: at most 64 bytes, each printable ASCII, and no
// protocol separator in it.
bool IsDeviceIdentifier(std::string_view id);
inline constexpr std::size_t kMaxIdentifierBytes = 64;

}  // namespace velmora::devserver
