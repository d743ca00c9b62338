/*
 * Plain value types for points, rectangles and colours, whose helpers compute from their fields
 * without changing them.
 */
#pragma once

#include <cstdint>

namespace velmora::platform {

// Positions and sizes of native views, in points of the main view.
struct Point {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // Left and top edges count as inside, right and bottom do not, so rectangles side by side
    // never both claim a point.
    bool Contains(Point p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    Rect Offset(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
};

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    static constexpr Colour Clear() { return {0, 0, 0, 0}; }
    static constexpr Colour White() { return {255, 255, 255, 255}; }
    static constexpr Colour Black() { return {0, 0, 0, 255}; }
    bool IsClear() const { return a == 0; }
};

}  // namespace velmora::platform
