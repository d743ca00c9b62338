#pragma once

#include "platform/types/Geometry.h"

namespace velmora {

// The box's little screen in the main view, in points, by screen class: the camera
// preview and the playing movie share it.
constexpr platform::Rect VideoRectForScreen(int screenLong) {
    if (screenLong == 480) {
        return {38, 20, 152, 136};
    }
    if (screenLong == 568) {
        return {39, 22, 151, 136};
    }
    return {75, 41, 305, 274};
}

}  // namespace velmora
