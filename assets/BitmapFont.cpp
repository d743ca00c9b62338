/*
 * Renders the pixel font through FreeType, one character code at a time, into a sheet of cells.
 * GlyphCell decides where a cell lies, which keeps the sheet in step with the engine's layout.
 * Each set bit of a glyph becomes a small square block, and the shadowed look plots the same glyph
 * twice.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "assets/Bundle.h"
#include "platform/engine/FontLayout.h"

namespace velmora::assets {
namespace {

namespace font = velmora::platform::font;

// The pixel font is drawn on its own 8 x 8 grid and doubled, so every glyph fills the
// 16 ink columns of its cell and sits in the middle 16 rows.
constexpr int kGrid = 8;
constexpr int kScale = font::kPixelmixInkWidth / kGrid;
// Halves the rows left over once the enlarged grid is placed, giving equal space above and below.
constexpr int kTop = (font::kPixelmixCellHeight - kGrid * kScale) / 2;
constexpr int kShadow = 2;  // offset of the drop shadow, right and down

}  // namespace

Canvas DrawBitmapFont(const Fonts& fonts, FontLook look) {
    // Alpha 0 gives this white no weight in Blend, so the first ink takes exactly its own colour.
    Canvas c(font::kPixelmixImageWidth, font::kPixelmixImageHeight, Rgb(255, 255, 255, 0));
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The second call runs only when the first succeeded, so library tells below whether there is
    // anything to release.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fonts.pixel.c_str(), 0, &face)) {
        std::fprintf(stderr, "FT_New_Face: cannot open %s\n", fonts.pixel.c_str());
        if (library) {
            FT_Done_FreeType(library);
        }
        return c;
    }
    FT_Set_Pixel_Sizes(face, 0, kGrid);
    // FreeType gives metrics in 64ths of a pixel.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    for (int code = font::kFirstCode; code < font::kLastCode; ++code) {
        // Mono rendering packs eight pixels into a byte. A character that fails to load leaves its
        // cell empty.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        const font::CellRect cell =
            font::GlyphCell(static_cast<unsigned char>(code), c.Width(), c.Height());
        auto plot = [&](int offset, Colour colour) {
            for (unsigned y = 0; y < g->bitmap.rows; ++y) {
                for (unsigned x = 0; x < g->bitmap.width; ++x) {
                    const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
                    // The leftmost pixel is the highest bit: x = 10 is bit 5 of the second byte.
                    if (((row[x / 8] >> (7 - x % 8)) & 1) == 0) {
                        continue;
                    }
                    const int gx = g->bitmap_left + static_cast<int>(x);
                    // bitmap_top counts upwards from the baseline; with ascender 7 and top 5 the
                    // glyph starts in row 2.
                    const int gy = ascender - g->bitmap_top + static_cast<int>(y);
                    if (gx < 0 || gy < 0 || gx >= kGrid || gy >= kGrid) {
                        continue;
                    }
                    for (int sy = 0; sy < kScale; ++sy) {
                        for (int sx = 0; sx < kScale; ++sx) {
                            c.Blend(cell.x + gx * kScale + sx + offset,
                                    cell.y + kTop + gy * kScale + sy + offset, colour, 1.0f);
                        }
                    }
                }
            }
        };
        // The shadow goes first so that the glyph covers it where they overlap.
        if (look == FontLook::Shadowed) {
            plot(kShadow, Rgb(0, 0, 0, 0.75f));
        }
        plot(0, Rgb(255, 255, 255));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return c;
}

}  // namespace velmora::assets
