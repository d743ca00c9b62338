#pragma once

#include <optional>
#include <string>

#include "assets/Canvas.h"

namespace velmora::assets {

// The world of the map of users: an equirectangular picture of the earth (longitude -180
// at the left, latitude 90 at the top) scaled to width x width / 2; none, with the reason
// on stderr, when the picture cannot be read.
std::optional<Canvas> DrawWorldMap(const std::string& picture, int width);

}  // namespace velmora::assets
