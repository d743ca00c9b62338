#pragma once

#include <string>
#include <string_view>

#include "assets/Canvas.h"

namespace velmora::assets {

enum class Align { Left, Centre, Right };

// A text rasterised by FreeType as coverage in the alpha channel (colour white), with the
// pen's origin at (originX, baseline). Opens its own FreeType library, so each thread can
// render on its own.
struct TextMask {
    Canvas mask{1, 1};
    int originX = 0;   // left edge of the first glyph's advance box within the mask
    int baseline = 0;  // row of the baseline within the mask
    int advance = 0;   // total advance width in pixels
};

// Anti-aliased glyphs, or hard 1-bit glyphs when `mono` (for pixel fonts).
TextMask RenderText(const std::string& fontPath, int pixelSize, std::string_view text,
                    bool mono = false, int letterSpacing = 0);

// Draws the text with its baseline at y and its anchor at x.
void DrawText(Canvas& canvas, const TextMask& text, float x, float y, Align align, Colour colour,
              float opacity = 1.0f);

// Engraved into metal: a dark cut with a light lip below it.
void DrawEngraved(Canvas& canvas, const TextMask& text, float x, float y, Align align, Colour ink);

}  // namespace velmora::assets
