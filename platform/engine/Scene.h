#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/types/VideoFrame.h"

namespace velmora::platform {

// An image's decoded pixels: the one picture type of the platform.
using Pixels = VideoFrame;

// Texture filtering: 0 nearest, 1 linear.
enum class Filter { nearest = 0, linear = 1 };

struct EngineImage {
    int id = 0;
    std::string file;
    std::shared_ptr<const Pixels> pixels;
    Filter magFilter = Filter::nearest;
    Filter minFilter = Filter::nearest;
    bool placeholder = false;  // the file could not be read or decoded
};

// Position is the top-left corner; the drawn size is width x height times the scales.
struct EngineSprite {
    int id = 0;
    int imageId = 0;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float scaleX = 1;
    float scaleY = 1;
    int depth = 10;
    bool visible = true;
    // Animation cells, read row by row from the image's top-left; frame counts from 1.
    int cellWidth = 0;
    int cellHeight = 0;
    int cellCount = 0;
    int frame = 1;

    float DrawnWidth() const { return width * scaleX; }
    float DrawnHeight() const { return height * scaleY; }
};

// Position is the anchor: left edge, centre or right edge by alignment, and the top.
struct EngineText {
    int id = 0;
    std::string string;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    std::uint8_t alpha = 255;
    float size = 32;    // glyph height in virtual units
    float spacing = 0;  // added to every glyph's advance, may be negative
    int alignment = 0;  // 0 left, 1 centre, 2 right
    float x = 0;
    float y = 0;
    int depth = 9;
    bool visible = true;
    int fontImage = 0;  // 0: the engine's built-in font
    // Grows with every change that alters how the text looks, so a renderer can cache.
    std::uint64_t revision = 0;
};

// A circular on-screen button centred on (x, y); image 0 is the built-in white disc.
struct EngineVirtualButton {
    int index = 0;
    float x = 0;
    float y = 0;
    float size = 0;  // diameter
    int alpha = 255;
    int imageUp = 0;
    int imageDown = 0;
    bool visible = true;
    bool active = true;
    bool down = false;  // held by at least one touch after the last Sync
};

// What one frame draws: everything the engine holds, keyed by ID.
struct Scene {
    float virtualWidth = 1024;
    float virtualHeight = 768;
    std::uint8_t clearRed = 0;
    std::uint8_t clearGreen = 0;
    std::uint8_t clearBlue = 0;
    std::map<int, EngineImage> images;
    std::map<int, EngineSprite> sprites;
    std::map<int, EngineText> texts;
    std::map<int, EngineVirtualButton> virtualButtons;
};

}  // namespace velmora::platform
