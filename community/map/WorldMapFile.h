#pragma once

#include <string_view>

namespace velmora {

// The bundle's picture of the world that the map of users shows: equirectangular, twice as
// wide as high, longitude -180 at the left edge and latitude 90 at the top.
inline constexpr std::string_view WorldMapFile = "world_map.png";

}  // namespace velmora
