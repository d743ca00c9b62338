#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// The origin of an http or https address: lower-case scheme and host, and the port when
// it is not the scheme's own ("http://127.0.0.1:8080"); none for anything else.
std::optional<std::string> OriginOf(std::string_view address);

// The http or https address that reference names on the page at base (empty: a page
// loaded from a text, where only absolute addresses mean anything); none for any other
// kind of address (data:, javascript:, file: ...).
std::optional<std::string> ResolveAddress(std::string_view base, std::string_view reference);

}  // namespace velmora::platform
