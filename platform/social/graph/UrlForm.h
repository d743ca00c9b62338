#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velmora::platform {

// Percent-encodes every byte but the unreserved letters, digits and "-._~".
std::string PercentEncode(std::string_view text);
// name=value pairs joined by "&", each part percent-encoded, in the map's order.
std::string FormEncode(const std::map<std::string, std::string>& fields);
// The pairs of a query or form text; "+" is a space, a bad escape stays as it stands, and
// of a repeated name the first is kept.
std::map<std::string, std::string> FormDecode(std::string_view text);

}  // namespace velmora::platform
