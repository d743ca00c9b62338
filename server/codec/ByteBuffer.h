#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// The bytes of a recorded or received movie.
using ByteBuffer = std::vector<std::uint8_t>;

}  // namespace velmora
