#pragma once

#include "platform/types/ScreenClass.h"

namespace velmora::platform {

// The main view's size by screen class. The window's pixels are the engine's virtual
// resolution, so a point is virtual width / long side pixels: 2 on the two phone classes,
// 1 on the larger class.
struct ScreenGeometry {
    int longSide = 0;   // points, landscape width
    int shortSide = 0;  // points, landscape height
    int pixelWidth = 0;
    int pixelHeight = 0;

    float PixelsPerPoint() const { return static_cast<float>(pixelWidth) / longSide; }
};

constexpr ScreenGeometry GeometryForScreenClass(int screenClass) {
    return ByScreenClass<ScreenGeometry>(screenClass, {480, 320, 960, 640}, {568, 320, 1136, 640},
                                         {1024, 768, 1024, 768});
}

}  // namespace velmora::platform
