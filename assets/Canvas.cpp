/*
 * Implements a picture held as floating-point colours with straight alpha. Blend does the clipping
 * and the mixing, and Draw is built on it, so both may reach past the edges. Values are rounded to
 * bytes only on output, so layers add no rounding steps to eight bits.
 */
#include "assets/Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::assets {

Colour Rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour Mix(Colour from, Colour to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Colour Scaled(Colour c, float factor) {
    // Channels saturate: 0.9 scaled by 1.2 gives 1, not 1.08, which can shift the hue of bright
    // colours.
    auto channel = [factor](float v) { return std::clamp(v * factor, 0.0f, 1.0f); };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

Colour WithAlpha(Colour c, float a) {
    c.a = a;
    return c;
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // Also guards the division below: past this point outA is above 0.
    if (sa <= 0.0f) {
        return;
    }
    Colour& d = pixels_[static_cast<size_t>(y) * width_ + x];
    // Half-opaque white over opaque black gives alpha 1 and channels of 0.5; over a fully
    // transparent pixel the source colour comes through unchanged.
    const float outA = sa + d.a * (1.0f - sa);
    auto channel = [&](float s, float dc) { return (s * sa + dc * d.a * (1.0f - sa)) / outA; };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

void Canvas::Draw(const Canvas& source, int x, int y, float opacity) {
    for (int sy = 0; sy < source.Height(); ++sy) {
        for (int sx = 0; sx < source.Width(); ++sx) {
            Blend(x + sx, y + sy, source.At(sx, sy), opacity);
        }
    }
}

void Canvas::MaskWith(const Canvas& mask) {
    // Walks both pixel lists by one index, so masks of another size would pair the wrong pixels or
    // run past the end.
    for (size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i].a *= mask.pixels_[i].a;
    }
}

std::vector<uint8_t> Canvas::Rgba8() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamped before scaling so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (const Colour& c : pixels_) {
        bytes.push_back(byte(c.r));
        bytes.push_back(byte(c.g));
        bytes.push_back(byte(c.b));
        bytes.push_back(byte(c.a));
    }
    return bytes;
}

bool Canvas::SavePng(const std::string& path) const {
    const std::vector<uint8_t> bytes = Rgba8();
    // Rows are packed without padding, hence a stride of four bytes times the width.
    if (stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) == 0) {
        std::fprintf(stderr, "stbi_write_png: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace velmora::assets
