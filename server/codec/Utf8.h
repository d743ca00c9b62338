#pragma once

#include <string_view>

namespace velmora {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Pure,
// safe on any thread.
bool IsValidUtf8(std::string_view text);

}  // namespace velmora
