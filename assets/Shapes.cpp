/*
 * Draws with functions instead of outlines: a shape maps a position to a signed distance, a paint
 * maps it to a colour, and Fill joins the two pixel by pixel. BrushedMetal, Bevel and Screw build
 * such functions and hand them to Fill, as outside callers can. The factories capture their
 * arguments by value, so their results may be stored, while the lambdas inside the drawing helpers
 * hold references and serve just for the duration of the Fill call. Texture comes from Hash alone,
 * so equal arguments give equal grain.
 */
#include "assets/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::assets {

// Measures to a box shrunk by the radius, then subtracts the radius, which rounds the corners; the
// radius should not exceed half the shorter side. For a 20 by 10 box at the origin with radius 2,
// the point (22, 5) gives 4 - 2 = 2 and the centre gives -3 - 2 = -5.
float RoundedBoxDistance(float x, float y, Rect box, float radius) {
    const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    const float qx = std::abs(x - cx) - (box.w / 2 - radius);
    const float qy = std::abs(y - cy) - (box.h / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CircleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

Distance RoundedBox(Rect box, float radius) {
    return [box, radius](float x, float y) { return RoundedBoxDistance(x, y, box, radius); };
}

Distance Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return CircleDistance(x, y, cx, cy, radius); };
}

Distance Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        auto edge = [&](float x0, float y0, float x1, float y1) {
            const float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
            // The cross product divided by the edge length is the signed distance to the edge's
            // line, negative on the inner side for clockwise corners. The corners must differ, or
            // the length is zero.
            return ((x - x0) * ey - (y - y0) * ex) / len;
        };
        return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    };
}

Paint Solid(Colour c) {
    return [c](float, float) { return c; };
}

Paint VerticalGradient(Rect box, Colour top, Colour bottom) {
    return [=](float, float y) {
        // A height of at least 1 avoids dividing by zero for an empty box; the clamp holds the end
        // colours above and below it.
        return Mix(top, bottom, std::clamp((y - box.y) / std::max(box.h, 1.0f), 0.0f, 1.0f));
    };
}

void Fill(Canvas& canvas, Rect bounds, const Distance& distance, const Paint& paint,
          float softness) {
    // The bounds grow by the softness plus one pixel, so callers need not allow for the faded
    // edge. Clipping to the canvas leaves the loops empty for a shape entirely off it.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - softness - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - softness - 1)));
    const int x1 =
        std::min(canvas.Width(), static_cast<int>(std::ceil(bounds.x + bounds.w + softness + 1)));
    const int y1 =
        std::min(canvas.Height(), static_cast<int>(std::ceil(bounds.y + bounds.h + softness + 1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = distance(px, py);
            float coverage;
            if (softness > 0) {
                // Coverage is 1 at -softness, one half on the edge and 0 at +softness, with an
                // eased curve between. For softness 3 and d = 1.5, t is 0.75 and coverage about
                // 0.16.
                const float t = std::clamp((d + softness) / (2 * softness), 0.0f, 1.0f);
                coverage = 1.0f - t * t * (3 - 2 * t);
            } else {
                // Coverage falls from 1 to 0 between half a pixel inside and half a pixel outside,
                // so d = 0.25 gives 0.25.
                coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            }
            if (coverage > 0) {
                canvas.Blend(x, y, paint(px, py), coverage);
            }
        }
    }
}

float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and large products are well
    // defined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // A float holds 24-bit integers exactly, so the result runs from 0 to 1 with both ends
    // possible.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float RowNoise(float x, int row, int seed) {
    // With floor instead of truncation, f stays in 0..1 for negative x too.
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    const float t = f * f * (3 - 2 * f);
    return Hash(i, row, seed) * (1 - t) + Hash(i + 1, row, seed) * t;
}

void BrushedMetal(Canvas& canvas, Rect box, Colour base, int seed, float strength) {
    Fill(canvas, box, RoundedBox(box, 0), [&](float x, float y) {
        const int row = static_cast<int>(y);
        // The weights add up to 1, which keeps the streak within 0..1 and centred on 0.5. Long
        // waves, shorter waves and single-pixel grain make up the mix.
        const float streak = RowNoise(x / 90.0f, row, seed) * 0.6f +
                             RowNoise(x / 23.0f, row, seed + 1) * 0.3f +
                             Hash(static_cast<int>(x), row, seed + 2) * 0.1f;
        // Here y runs along the noise curve on a fixed row, so the slow band has the same value
        // across a whole line.
        const float band = RowNoise(y / 40.0f, 0, seed + 3);
        // At strength 1 the brightness stays within 0.89 to 1.11 of the base colour.
        const float shade = 1.0f + strength * ((streak - 0.5f) * 0.16f + (band - 0.5f) * 0.06f);
        return Scaled(base, shade);
    });
}

void Bevel(Canvas& canvas, Rect box, float radius, float width, bool raised, float strength) {
    // Light falls from the upper left; the band's shade follows the edge's outward normal.
    const float lx = -0.45f, ly = -0.89f;
    auto d = [&](float x, float y) { return RoundedBoxDistance(x, y, box, radius); };
    Fill(
        canvas, box,
        [&](float x, float y) {
            const float v = d(x, y);
            // For width 4, a depth of -1 gives max(-1, -3) = -1, inside the band, and a depth of
            // -5 gives max(-5, 1) = 1, outside it.
            return std::max(v, -width - v);  // a band of `width` inside the edge
        },
        [&](float x, float y) {
            // The differences across one pixel point along the outward normal. They can cancel out
            // midway between edges, so the length has a floor before the division.
            float nx = d(x + 0.5f, y) - d(x - 0.5f, y), ny = d(x, y + 0.5f) - d(x, y - 0.5f);
            const float len = std::max(std::hypot(nx, ny), 1e-4f);
            nx /= len;
            ny /= len;
            const float facing = (nx * lx + ny * ly) * (raised ? 1.0f : -1.0f);
            // On a raised top edge the normal is (0, -1), facing is 0.89 and the white alpha 0.53
            // times strength. Negative facing needs the minus sign to give a positive alpha for
            // black.
            return facing >= 0 ? Rgb(255, 255, 255, 0.6f * strength * facing)
                               : Rgb(0, 0, 0, -0.65f * strength * facing);
        });
}

void Screw(Canvas& canvas, float cx, float cy, float radius, float angleDegrees) {
    const Rect bounds{cx - radius - 3, cy - radius - 3, 2 * radius + 6, 2 * radius + 6};
    // Countersink shadow, then the head with a domed gradient.
    Fill(canvas, bounds, Circle(cx, cy + 0.8f, radius + 1.2f), Solid(Rgb(0, 0, 0, 0.55f)), 1.2f);
    Fill(canvas, bounds, Circle(cx, cy, radius), [&](float x, float y) {
        const float dx = (x - cx) / radius, dy = (y - cy) / radius;
        const float lit = std::clamp(0.75f - 0.45f * dy - 0.25f * dx, 0.0f, 1.0f);
        const float rim = std::clamp(std::hypot(dx, dy) * 1.1f - 0.2f, 0.0f, 1.0f);
        return Mix(Rgb(120, 122, 126), Rgb(235, 236, 238), lit * (1 - 0.35f * rim));
    });
    // The cross slot, rotated.
    const float a = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    const float arm = radius * 0.72f, half = std::max(0.6f, radius * 0.14f);
    auto slot = [&](float x, float y) {
        // Turns the pixel into the slot's own frame, where the two bars lie along the axes; the
        // smaller of their distances joins them into a cross.
        const float u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
        const float d1 = std::max(std::abs(u) - arm, std::abs(v) - half);
        const float d2 = std::max(std::abs(v) - arm, std::abs(u) - half);
        return std::min(d1, d2);
    };
    // A light copy 0.7 px lower goes first, so the dark slot leaves a lit lower edge.
    Fill(
        canvas, bounds, [&](float x, float y) { return slot(x, y - 0.7f); },
        Solid(Rgb(255, 255, 255, 0.45f)));
    Fill(canvas, bounds, slot, Solid(Rgb(40, 40, 44)));
}

}  // namespace velmora::assets
