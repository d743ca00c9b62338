#pragma once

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

// 480 and 568 are the two phone classes; any other value is the larger class.
constexpr ScreenGeometry GeometryForScreenClass(int screenClass) {
    if (screenClass == 480) {
        return {480, 320, 960, 640};
    }
    if (screenClass == 568) {
        return {568, 320, 1136, 640};
    }
    return {1024, 768, 1024, 768};
}

}  // namespace velmora::platform
