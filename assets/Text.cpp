/*
 * Turns a string into a coverage mask with FreeType and blends such a mask onto a canvas in a
 * chosen colour. Rendering first copies the glyphs out of the face, then measures the line, and
 * only then allocates the mask and writes the glyphs into it. Drawing places the mask by the
 * origin, baseline and advance stored beside it, so one mask can be drawn several times with
 * different anchors and colours.
 */
#include "assets/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace velmora::assets {
namespace {

// A copy of one rendered glyph, needed because FreeType reuses the face's single glyph slot at the
// next load. left runs rightward from the pen and top upward from the baseline, both to the
// bitmap's top left corner.
struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<float> coverage;
};

}  // namespace

TextMask RenderText(const std::string& fontPath, int pixelSize, std::string_view text, bool mono,
                    int letterSpacing) {
    TextMask result;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FT_Init_FreeType failed\n");
        return result;
    }
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "FT_New_Face: cannot open %s\n", fontPath.c_str());
        FT_Done_FreeType(library);
        return result;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    std::vector<Glyph> glyphs;
    // Each byte is looked up as a character code of its own; multi-byte sequences are not joined.
    for (unsigned char c : text) {
        Glyph g;
        const FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Char(face, c, flags) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bitmap.width);
            g.rows = static_cast<int>(bitmap.rows);
            // FreeType gives advances in 64ths of a pixel: 608 / 64 = 9.5 becomes 10.
            g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0));
            g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                // Rows are pitch bytes apart, which can be more than the pixels need because of
                // padding.
                const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
                for (int x = 0; x < g.width; ++x) {
                    // A 1-bit bitmap packs eight pixels to a byte, the leftmost in the highest
                    // bit: x = 10 reads byte 1 shifted right by 5.
                    const float v = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 1.0f : 0.0f)
                                        : row[x] / 255.0f;
                    g.coverage[static_cast<size_t>(y) * g.width + x] = v;
                }
            }
        }
        // A glyph that failed to load is still added, empty and with no advance, so it takes up
        // just the letter spacing.
        glyphs.push_back(std::move(g));
    }
    const int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0)) + 2;
    const int descent = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0)) + 2;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The pen starts at 0 and minX goes negative when a glyph reaches left of it: a left of -2
    // gives originX 2. Starting maxX at 1 keeps the mask one pixel wide for an empty text.
    int pen = 0, minX = 0, maxX = 1;
    for (const Glyph& g : glyphs) {
        minX = std::min(minX, pen + g.left);
        maxX = std::max(maxX, pen + g.left + g.width);
        pen += g.advance + letterSpacing;
    }
    // The spacing added after the last glyph is taken off again, or centred and right-aligned text
    // would sit too far left.
    result.advance = pen - (glyphs.empty() ? 0 : letterSpacing);
    maxX = std::max(maxX, result.advance);
    result.originX = -minX;
    result.baseline = ascent;
    result.mask = Canvas(maxX - minX, ascent + descent, Rgb(255, 255, 255, 0));
    pen = result.originX;
    for (const Glyph& g : glyphs) {
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const int mx = pen + g.left + x, my = result.baseline - g.top + y;
                if (mx >= 0 && my >= 0 && mx < result.mask.Width() && my < result.mask.Height()) {
                    const float v = g.coverage[static_cast<size_t>(y) * g.width + x];
                    // Where neighbouring glyphs overlap, the stronger coverage stays, so a faint
                    // edge cannot erase a solid stroke.
                    const float a = std::max(result.mask.At(mx, my).a, v);
                    result.mask.Set(mx, my, Rgb(255, 255, 255, a));
                }
            }
        }
        pen += g.advance + letterSpacing;
    }
    return result;
}

void DrawText(Canvas& canvas, const TextMask& text, float x, float y, Align align, Colour colour,
              float opacity) {
    float left = x;
    if (align == Align::Centre) {
        left = x - text.advance / 2.0f;
    } else if (align == Align::Right) {
        left = x - text.advance;
    }
    // Rounding to whole pixels keeps the glyph edges as rendered. Centred at x = 100 with an
    // advance of 41, left is 79.5 and rounds to 80; an originX of 2 then puts the mask at 78.
    const int ox = static_cast<int>(std::lround(left)) - text.originX;
    const int oy = static_cast<int>(std::lround(y)) - text.baseline;
    for (int my = 0; my < text.mask.Height(); ++my) {
        for (int mx = 0; mx < text.mask.Width(); ++mx) {
            const float a = text.mask.At(mx, my).a;
            if (a > 0) {
                canvas.Blend(ox + mx, oy + my, colour, a * opacity);
            }
        }
    }
}

void DrawEngraved(Canvas& canvas, const TextMask& text, float x, float y, Align align, Colour ink) {
    // The light copy goes first, one row lower, so the ink covers it wherever the two overlap.
    DrawText(canvas, text, x, y + 1, align, Rgb(255, 255, 255), 0.55f);
    DrawText(canvas, text, x, y, align, ink);
}

}  // namespace velmora::assets
