#pragma once

#include "platform/types/Geometry.h"
#include "platform/types/ScreenClass.h"

namespace velmora {

// The box's little screen in the main view, in points, by screen class: the camera
// preview and the playing movie share it.
constexpr platform::Rect VideoRectForScreen(int screenLong) {
    return platform::ByScreenClass<platform::Rect>(screenLong, {38, 20, 152, 136},
                                                   {39, 22, 151, 136}, {75, 41, 305, 274});
}

}  // namespace velmora
