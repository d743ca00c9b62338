/*
 * Draws rectangles, text and pictures in software into the RGBA bytes of a VideoFrame. Each
 * drawing call turns its rectangle into whole-pixel bounds inside the innermost clip, works out a
 * coverage from 0 to 255 for each pixel, and hands it to Blend, which mixes the colour in. Blend
 * checks no bounds, so the clipping done by its callers is what keeps writes inside the buffer.
 * CutCorners stands apart: it ignores the clips and scales the alpha already there, so it belongs
 * after the drawing.
 */
#include "platform/views/web/PixelCanvas.h"

#include <algorithm>
#include <cmath>

namespace velmora::platform {
namespace {

// Divides by 255 to the nearest whole number without a division, for products of two values from 0
// to 255. For 255 * 128 = 32640 the inner sum is 32768, and (32768 + 128) >> 8 gives 128.
int Div255(int value) {
    return (value + 128 + ((value + 128) >> 8)) >> 8;
}

// How much of the pixel centred at (cx, cy) a rectangle with rounded corners covers,
// 0 to 255, with a one-pixel ramp at its edges.
int Coverage(const Rect& r, float radius, float cx, float cy) {
    // The distance from the pixel's centre to the nearer edge, plus half a pixel. A centre half a
    // pixel inside gives 1, full cover; a centre right on the edge gives 0.5, which ends up as
    // 128.
    const float horizontal = std::min(cx - r.x, r.x + r.width - cx) + 0.5f;
    const float vertical = std::min(cy - r.y, r.y + r.height - cy) + 0.5f;
    float covered = std::clamp(std::min(horizontal, vertical), 0.0f, 1.0f);
    // A radius over half a side would make the corner circles' centres cross, so it is cut down to
    // fit.
    radius = std::min({radius, r.width / 2, r.height / 2});
    if (radius > 0 && covered > 0) {
        const float left = r.x + radius;
        const float right = r.x + r.width - radius;
        const float top = r.y + radius;
        const float bottom = r.y + r.height - radius;
        const float dx = cx < left ? left - cx : cx > right ? cx - right : 0;
        const float dy = cy < top ? top - cy : cy > bottom ? cy - bottom : 0;
        // Only a pixel beyond the arc's centre on both axes lies in a corner. With radius 4 at the
        // origin, the centre (0.5, 0.5) is 3.5 away on each axis, or 4.95 in all, and gets 0;
        // (1.5, 1.5) is 3.54 away and gets 246.
        if (dx > 0 && dy > 0) {
            covered = std::min(
                covered, std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f));
        }
    }
    return static_cast<int>(covered * 255 + 0.5f);
}

}  // namespace

// Negative sizes count as 0. The canvas keeps a pointer into the picture's pixel vector, so while
// it lives the picture must not go away or have that vector resized.
PixelCanvas::PixelCanvas(VideoFrame& picture, int width, int height, TypeFaces& faces)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), faces_(faces) {
    picture.width = width_;
    picture.height = height_;
    picture.rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    pixels_ = picture.rgba.data();
    // The whole picture is the bottom clip. It is never popped, so clips_.back() is valid in every
    // drawing call.
    clips_.push_back({0, 0, width_, height_});
}

// Rounds outwards, so a pixel the rectangle only touches is included. A rectangle outside the clip
// may give right < left, over which the callers' loops run zero times.
PixelCanvas::Bounds PixelCanvas::Clipped(Rect rect) const {
    const Bounds& clip = clips_.back();
    Bounds b{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
             static_cast<int>(std::ceil(rect.x + rect.width)),
             static_cast<int>(std::ceil(rect.y + rect.height))};
    return {std::max(b.left, clip.left), std::max(b.top, clip.top), std::min(b.right, clip.right),
            std::min(b.bottom, clip.bottom)};
}

void PixelCanvas::PushClip(Rect rect) {
    Bounds inner = Clipped(rect);
    // Turns an inverted result into an empty one: a clip of 0 to 100 with a rectangle from 120 to
    // 140 gives left 120 and right 100, and right is raised to 120.
    inner.right = std::max(inner.right, inner.left);
    inner.bottom = std::max(inner.bottom, inner.top);
    clips_.push_back(inner);
}

void PixelCanvas::PopClip() {
    // A pop without a matching push is ignored, which keeps the bottom clip in place.
    if (clips_.size() > 1) {
        clips_.pop_back();
    }
}

// The pixel must lie inside the picture; nothing is checked here. Returning early at alpha 0 also
// keeps total above 0 in the divisions below.
void PixelCanvas::Blend(int x, int y, Colour colour, int coverage) {
    const int alpha = Div255(colour.a * coverage);
    if (alpha == 0) {
        return;
    }
    std::uint8_t* p = pixels_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
    // An opaque colour hides what is below, and a clear pixel has no colour to mix in, so the
    // colour is stored as it is.
    if (alpha == 255 || p[3] == 0) {
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = static_cast<std::uint8_t>(alpha);
        return;
    }
    // What shows of the pixel below, and the two together.
    const int below = Div255(p[3] * (255 - alpha));
    // Colours are not premultiplied, so each is weighted by its share of alpha and divided by the
    // total. Red 255 at alpha 128 over opaque black has below 127 and total 255, and gives (32640
    // + 127) / 255 = 128.
    const int total = alpha + below;
    p[0] = static_cast<std::uint8_t>((colour.r * alpha + p[0] * below + total / 2) / total);
    p[1] = static_cast<std::uint8_t>((colour.g * alpha + p[1] * below + total / 2) / total);
    p[2] = static_cast<std::uint8_t>((colour.b * alpha + p[2] * below + total / 2) / total);
    p[3] = static_cast<std::uint8_t>(total);
}

void PixelCanvas::FillRect(Rect rect, Colour colour, float cornerRadius) {
    if (colour.IsClear()) {
        return;
    }
    if (cornerRadius > 0) {
        FillRounded(rect, colour, cornerRadius, {}, 0);
        return;
    }
    const Bounds b = Clipped(rect);
    // Square corners get no edge ramp: a rectangle from 0.5 to 1.5 fills columns 0 and 1
    // completely.
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) {
            Blend(x, y, colour, 255);
        }
    }
}

void PixelCanvas::StrokeRect(Rect rect, Colour colour, float lineWidth, float cornerRadius) {
    if (colour.IsClear() || lineWidth <= 0) {
        return;
    }
    // The line lies wholly inside rect. Once it is so wide that no hole remains, as with width 5
    // on a 10 by 10 rectangle, the shape is filled solid.
    const Rect hole{rect.x + lineWidth, rect.y + lineWidth, rect.width - 2 * lineWidth,
                    rect.height - 2 * lineWidth};
    if (hole.width <= 0 || hole.height <= 0) {
        FillRect(rect, colour, cornerRadius);
        return;
    }
    // Taking the line width off the radius gives both arcs the same centre, so the line stays
    // equally wide round the corner: radius 8 and width 2 leave a hole of radius 6.
    FillRounded(rect, colour, cornerRadius, hole, std::max(cornerRadius - lineWidth, 0.0f));
}

// Fills the rounded rectangle, less the hole if that has any area.
void PixelCanvas::FillRounded(Rect rect, Colour colour, float radius, Rect hole, float holeRadius) {
    const Bounds b = Clipped(rect);
    const bool holed = hole.width > 0 && hole.height > 0;
    // Inside this band of the hole every pixel is left alone.
    const float reach = holeRadius + 1;
    for (int y = b.top; y < b.bottom; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const bool besideHoleRow =
            holed && cy > hole.y + reach && cy < hole.y + hole.height - reach;
        for (int x = b.left; x < b.right; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            if (besideHoleRow && cx > hole.x + reach && cx < hole.x + hole.width - reach) {
                // Jumps to the last pixel before the hole's far band, and the loop's own step
                // moves on from there. With hole.x 2, width 96 and reach 1, x goes from 3 to 96
                // and continues at 97.
                x = static_cast<int>(std::ceil(hole.x + hole.width - reach)) - 1;
                continue;
            }
            int coverage = Coverage(rect, radius, cx, cy);
            if (coverage > 0 && holed) {
                // Takes away the hole's share: where the outer shape covers 255 and the hole 128,
                // 127 is left for the line.
                coverage = Div255(coverage * (255 - Coverage(hole, holeRadius, cx, cy)));
            }
            if (coverage > 0) {
                Blend(x, y, colour, coverage);
            }
        }
    }
}

void PixelCanvas::DrawGlyphs(TypeFace& face, std::string_view utf8, int x, int baseline,
                             Colour colour) {
    const Bounds& clip = clips_.back();
    // The pen runs in 1/64 pixel and is rounded only to place a glyph, so errors do not add up.
    // From x 10 with advances of 350, the pen goes 640, 990, 1340 and the glyphs start from pixels
    // 10, 15 and 21.
    long pen = static_cast<long>(x) * 64;
    while (!utf8.empty()) {
        const Glyph& glyph = face.GlyphFor(NextCodePoint(utf8));
        const int left = static_cast<int>((pen + 32) >> 6) + glyph.left;
        const int top = baseline - glyph.top;
        pen += glyph.advance;
        // Cuts the bitmap's rows and columns to the clip before the loops, since Blend does not. A
        // glyph without a bitmap still moves the pen.
        const int firstRow = std::max(0, clip.top - top);
        const int lastRow = std::min(glyph.height, clip.bottom - top);
        const int firstColumn = std::max(0, clip.left - left);
        const int lastColumn = std::min(glyph.width, clip.right - left);
        for (int row = firstRow; row < lastRow; ++row) {
            const std::uint8_t* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
            for (int column = firstColumn; column < lastColumn; ++column) {
                if (coverage[column] != 0) {
                    Blend(left + column, top + row, colour, coverage[column]);
                }
            }
        }
    }
}

void PixelCanvas::DrawText(Rect box, std::string_view utf8, float fontSize, Colour colour,
                           TextAlign align, VerticalAlign verticalAlign,
                           std::string_view fontFamily) {
    TypeFace* face = faces_.Face(fontFamily, static_cast<int>(std::lround(fontSize)), false, false);
    if (face == nullptr) {
        return;
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const auto end = utf8.find('\n', start);
        // "\r\n" ends a line just as "\n" does. Empty lines are kept and counted in the height, so
        // text that ends in a newline has an empty last line.
        std::string_view line =
            utf8.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    float y = box.y;
    const float height = static_cast<float>(face->LineHeight() * static_cast<int>(lines.size()));
    if (verticalAlign == VerticalAlign::Middle) {
        // Two lines of 20 in a box of 100 start 30 down. Text taller than the box starts above it
        // and loses its top and bottom to the clip.
        y += (box.height - height) / 2;
    }
    PushClip(box);
    for (std::string_view line : lines) {
        float x = box.x;
        if (align == TextAlign::Centre) {
            x += (box.width - static_cast<float>(face->Width(line))) / 2;
        }
        DrawGlyphs(*face, line, static_cast<int>(std::floor(x)),
                   static_cast<int>(std::floor(y)) + face->Ascent(), colour);
        y += static_cast<float>(face->LineHeight());
    }
    PopClip();
}

void PixelCanvas::DrawVideoFrame(Rect rect, const void*,
                                 const std::shared_ptr<const VideoFrame>& frame) {
    if (frame) {
        DrawPicture(rect, *frame, 0);
    }
}

void PixelCanvas::DrawImage(Rect rect, const void*, const std::shared_ptr<const VideoFrame>& image,
                            float cornerRadius) {
    if (image) {
        DrawPicture(rect, *image, cornerRadius);
    }
}

void PixelCanvas::DrawPicture(Rect rect, const VideoFrame& picture, float cornerRadius) {
    if (!picture.IsWhole() || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    const Bounds b = Clipped(rect);
    for (int y = b.top; y < b.bottom; ++y) {
        // Maps the pixel's centre back into the picture: with 100 source rows over 50 pixels, the
        // first pixel reads row 1. The clamp is needed because Clipped rounds outwards, so a
        // centre may fall just outside rect.
        const int sourceY = std::clamp(static_cast<int>((static_cast<float>(y) + 0.5f - rect.y) *
                                                        picture.height / rect.height),
                                       0, picture.height - 1);
        const std::uint8_t* row =
            picture.rgba.data() + static_cast<std::size_t>(sourceY) * picture.width * 4;
        for (int x = b.left; x < b.right; ++x) {
            const int sourceX =
                std::clamp(static_cast<int>((static_cast<float>(x) + 0.5f - rect.x) *
                                            picture.width / rect.width),
                           0, picture.width - 1);
            const int coverage = cornerRadius > 0
                                     ? Coverage(rect, cornerRadius, static_cast<float>(x) + 0.5f,
                                                static_cast<float>(y) + 0.5f)
                                     : 255;
            const std::uint8_t* p = row + static_cast<std::size_t>(sourceX) * 4;
            Blend(x, y, {p[0], p[1], p[2], p[3]}, coverage);
        }
    }
}

void PixelCanvas::CutCorners(float radius) {
    if (radius <= 0) {
        return;
    }
    const Rect whole{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    // The radius rounded up, plus one pixel for the ramp at the edge.
    const int band = static_cast<int>(std::ceil(radius)) + 1;
    // Multiplies the alpha already there, so a pixel cut twice would come out too faint.
    auto cut = [&](int x, int y) {
        const int coverage =
            Coverage(whole, radius, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        std::uint8_t* p = pixels_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
        p[3] = static_cast<std::uint8_t>(Div255(p[3] * coverage));
    };
    // Only the four corner squares can lie outside the outline.
    for (int y = 0; y < height_; ++y) {
        if (y >= band && y < height_ - band) {
            continue;
        }
        for (int x = 0; x < std::min(band, width_); ++x) {
            cut(x, y);
        }
        // Starts no earlier than band, so overlapping squares do not cut a pixel twice: with width
        // 10 and band 6 the first loop takes 0 to 5 and this one starts at 6, not 4.
        for (int x = std::max(band, width_ - band); x < width_; ++x) {
            cut(x, y);
        }
    }
}

}  // namespace velmora::platform
