/*
 * Draws the engine's own pictures in code, so they need no files: a chequered placeholder, a font
 * sheet and a button disc. Each starts as a transparent RGBA buffer that is filled pixel by pixel,
 * is built on the first request, and is then shared by later callers as read-only pixels.
 */
#include "platform/engine/Pictures.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/FontLayout.h"

namespace velmora::platform {

namespace {

std::shared_ptr<Pixels> Blank(int width, int height) {
    auto pixels = std::make_shared<Pixels>();
    pixels->width = width;
    pixels->height = height;
    pixels->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return pixels;
}

// Overwrites without blending and ignores points outside the picture. In a picture 64 wide, (3, 2)
// starts at byte (2 * 64 + 3) * 4 = 524.
void Put(Pixels& pixels, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
         std::uint8_t a) {
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) {
        return;
    }
    std::uint8_t* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

std::shared_ptr<const Pixels> MakePlaceholder() {
    constexpr int kSize = 64;
    constexpr int kSquare = 8;
    auto pixels = Blank(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Squares of 8 pixels alternate: (0, 0) gives sum 0, magenta; (8, 0) gives sum 1,
            // opaque black.
            const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            Put(*pixels, x, y, magenta ? 255 : 0, 0, magenta ? 255 : 0, 255);
        }
    }
    return pixels;
}

std::shared_ptr<const Pixels> MakeBuiltinFont() {
    const int cellWidth = font::kBuiltinCellWidth;
    const int cellHeight = font::kBuiltinCellHeight;
    auto pixels = Blank(cellWidth * font::kColumns, cellHeight * font::kRows);
    struct Vertex {
        float x, y, z;
        unsigned char colour[4];
    };
    Vertex vertices[1024];
    // Stops before code 127, whose cell stays transparent.
    for (int code = font::kFirstCode; code < font::kLastCode; ++code) {
        const auto cell =
            font::GlyphCell(static_cast<unsigned char>(code), pixels->width, pixels->height);
        char text[2] = {static_cast<char>(code), 0};
        // The glyph starts 1 pixel right of and 2 below its cell's corner. For 'A', code 65, the
        // index is 33, so column 1, row 2: the cell is at (8, 24) and drawing starts at (9, 26).
        const int quads =
            stb_easy_font_print(static_cast<float>(cell.x + 1), static_cast<float>(cell.y + 2),
                                text, nullptr, vertices, sizeof(vertices));
        for (int q = 0; q < quads; ++q) {
            // Each quad has four vertices; the first and third are opposite corners, enough to
            // fill the rectangle.
            const Vertex& a = vertices[q * 4];
            const Vertex& c = vertices[q * 4 + 2];
            for (int y = static_cast<int>(a.y); y < static_cast<int>(c.y); ++y) {
                for (int x = static_cast<int>(a.x); x < static_cast<int>(c.x); ++x) {
                    // Clips at the cell's right and bottom edges so that no glyph spills into its
                    // neighbour.
                    if (x < cell.x + cell.width && y < cell.y + cell.height) {
                        Put(*pixels, x, y, 255, 255, 255, 255);
                    }
                }
            }
        }
    }
    return pixels;
}

std::shared_ptr<const Pixels> MakeDisc() {
    constexpr int kSize = 64;
    auto pixels = Blank(kSize, kSize);
    // Pixel indexes run from 0 to 63, so the centre of symmetry is 31.5.
    const float centre = (kSize - 1) / 2.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float distance = std::hypot(x - centre, y - centre);
            if (distance <= kSize / 2.0f) {
                // Pixels farther than 29 from the centre form a grey rim about 3 wide; those
                // beyond 32 stay transparent.
                const std::uint8_t shade = distance > kSize / 2.0f - 3 ? 160 : 255;
                Put(*pixels, x, y, shade, shade, shade, 255);
            }
        }
    }
    return pixels;
}

}  // namespace

std::shared_ptr<const Pixels> PlaceholderPixels() {
    // A local static is initialised once, even if several threads make the first call together.
    static const std::shared_ptr<const Pixels> pixels = MakePlaceholder();
    return pixels;
}

std::shared_ptr<const Pixels> BuiltinFontPixels() {
    static const std::shared_ptr<const Pixels> pixels = MakeBuiltinFont();
    return pixels;
}

std::shared_ptr<const Pixels> BuiltinDiscPixels() {
    static const std::shared_ptr<const Pixels> pixels = MakeDisc();
    return pixels;
}

}  // namespace velmora::platform
