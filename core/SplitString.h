#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The pieces of text between the occurrences of separator, found left to right without
// overlap and compared byte for byte; k occurrences give k + 1 pieces, the remainder
// always the last one (the empty text gives one empty piece). An empty separator gives
// no pieces. Pure, safe on any thread.
std::vector<std::string> SplitString(std::string_view separator, std::string_view text);

}  // namespace velmora
