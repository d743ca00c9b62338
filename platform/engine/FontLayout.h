#pragma once

namespace velmora::platform::font {

// The layout of a bitmap font image, which every font image the engine is given
// ("pixelmix.png", "pixelmix_ombra.png") follows exactly:
//
// - The image holds 96 glyphs, the character codes 32 (space) to 127, in a grid of
//   16 columns and 6 rows of equal cells, row by row from the top-left corner: code c
//   sits in column (c - 32) % 16 and row (c - 32) / 16. Code 127 is drawn like any
//   other cell (the font may leave it empty).
// - A cell is (image width / 16) x (image height / 6) pixels, both cut to whole numbers;
//   pixels beyond the last whole cell on the right or at the bottom are unused.
// - Glyphs are white (or any colour) on transparent pixels: the text's colour multiplies
//   the pixels, their alpha is the glyph's coverage.
// - A text of size s draws every cell s units high and cellWidth x s / cellHeight units
//   wide; the next glyph starts one drawn cell width plus the text's spacing further on.
//   So the text's total width for n bytes is n x drawn cell width + (n - 1) x spacing.
//   A byte outside 32 to 127 is drawn as an empty cell.
//
// The box draws its texts at size 32 with spacing -16 (minus half the size), so its two
// fonts use square cells of 32 x 32 pixels (the image is 512 x 192) with each glyph's
// ink in the left 16 columns of its cell; the shadow font "pixelmix_ombra.png" has the
// same cells with the ink shifted by its shadow offset.
inline constexpr int kColumns = 16;
inline constexpr int kRows = 6;
inline constexpr int kFirstCode = 32;
inline constexpr int kLastCode = 127;
inline constexpr int kGlyphCount = kColumns * kRows;  // 96

inline constexpr int kPixelmixCellWidth = 32;
inline constexpr int kPixelmixCellHeight = 32;
inline constexpr int kPixelmixImageWidth = kPixelmixCellWidth * kColumns;  // 512
inline constexpr int kPixelmixImageHeight = kPixelmixCellHeight * kRows;   // 192
inline constexpr int kPixelmixInkWidth = 16;

// The engine's built-in font (font image 0) follows the same grid with cells of 8 x 12.
inline constexpr int kBuiltinCellWidth = 8;
inline constexpr int kBuiltinCellHeight = 12;

struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The cell of a byte in a font image of the given size; an empty rectangle for a byte
// that has no glyph.
constexpr CellRect GlyphCell(unsigned char code, int imageWidth, int imageHeight) {
    if (code < kFirstCode || code > kLastCode) {
        return {};
    }
    const int cellWidth = imageWidth / kColumns;
    const int cellHeight = imageHeight / kRows;
    const int index = code - kFirstCode;
    return {(index % kColumns) * cellWidth, (index / kColumns) * cellHeight, cellWidth, cellHeight};
}

}  // namespace velmora::platform::font
