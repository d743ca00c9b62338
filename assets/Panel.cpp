/*
 * Draws the panel's moving and lit parts: LCD face, power switch, talk button, push buttons and
 * the strip of knob positions. Shapes are distance functions, negative inside and positive
 * outside, which Fill combines with a paint that may vary by position. Layers go on from back to
 * front, usually shadow or ring, then cap, then symbol, so the order of the calls decides what
 * stays visible. Screen y grows downwards, so angles run clockwise and -90 or 270 degrees points
 * up.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/Bundle.h"
#include "assets/Shapes.h"
#include "assets/Text.h"

namespace velmora::assets {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// A line segment of half-width w, as a distance.
Distance Segment(float x0, float y0, float x1, float y1, float w) {
    // The point is projected onto the line and t is clamped to 0..1, which gives the segment round
    // ends. From (0,0) to (10,0) with w 2, the point (5,3) has t 0.5 and distance 3 - 2 = 1. The
    // small term keeps the division defined when both ends coincide.
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float t =
            std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy + 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - x0 - dx * t, y - y0 - dy * t) - w;
    };
}

// An arc of radius r and half-width w between two screen angles (degrees, clockwise from +x).
Distance Arc(float cx, float cy, float r, float w, float fromDeg, float toDeg) {
    return [=](float x, float y) {
        // atan2 gives -180 to 180, and the loop lifts the angle by whole turns until it reaches
        // fromDeg. For an arc from 200 to 480, a point at 30 becomes 390 and counts as inside. The
        // angle is only ever raised, so fromDeg should not lie below -180.
        float a = std::atan2(y - cy, x - cx) * 180.0f / kPi;
        while (a < fromDeg) {
            a += 360;
        }
        if (a <= toDeg) {
            return std::abs(std::hypot(x - cx, y - cy) - r) - w;
        }
        // Outside the sweep the nearest part of the arc is one of its two ends, so the distance is
        // taken to a disc of radius w there, which rounds the ends.
        auto end = [&](float deg) {
            const float ex = cx + r * std::cos(Radians(deg)), ey = cy + r * std::sin(Radians(deg));
            return std::hypot(x - ex, y - ey) - w;
        };
        return std::min(end(fromDeg), end(toDeg));
    };
}

Rect Square(float cx, float cy, float half) {
    return {cx - half, cy - half, 2 * half, 2 * half};
}

// A domed, glossy cap lit from above; pressed caps sit lower and catch less light.
void Cap(Canvas& c, float cx, float cy, float r, Colour base, bool pressed, float glow = 0) {
    // The box is 8 larger than the cap on every side, to leave room for the glow and the offset
    // shadow. Both are painted before the cap, which then covers their middle.
    const Rect b = Square(cx, cy, r + 8);
    if (glow > 0) {
        Fill(c, b, Circle(cx, cy, r), Solid(WithAlpha(Scaled(base, 1.3f), glow)), 6);
    }
    if (!pressed) {
        Fill(c, b, Circle(cx, cy + 3, r), Solid(Rgb(0, 0, 0, 0.5f)), 3);
    }
    const float drop = pressed ? 1.5f : 0.0f;
    Fill(c, b, Circle(cx, cy + drop, r), [&](float x, float y) {
        const float dx = (x - cx) / r, dy = (y - cy - drop) / r;
        const float dist = std::hypot(dx, dy);
        // dy runs from -1 at the top to 1 at the bottom, so a raised cap goes from 1.5 down to 0.6
        // before the edge falloff, and a pressed one only from 1.05 to 0.65.
        const float light = pressed ? 0.85f - 0.2f * dy : 1.05f - 0.45f * dy;
        Colour col = Scaled(base, light * (1.0f - 0.25f * dist * dist));
        // Zero up to 0.9 of the radius and 1 at the edge, which blends the outer tenth into a dark
        // rim.
        const float rim = std::clamp((dist - 0.9f) * 10, 0.0f, 1.0f);
        return Mix(col, Scaled(base, 0.45f), rim);
    });
    // Specular highlight on the upper half.
    const float hy = cy + drop - r * 0.45f;
    Fill(
        c, b,
        [&](float x, float y) {
            // An ellipse measured as a unit circle and scaled back by its vertical radius. The
            // result is exact in pixels along the vertical axis and only approximate elsewhere,
            // which is enough for a soft edge.
            const float dx = (x - cx) / (r * 0.7f), dy = (y - hy) / (r * 0.36f);
            return (std::hypot(dx, dy) - 1.0f) * r * 0.36f;
        },
        [&](float, float y) {
            // Runs from 0 at the ellipse's top to 1 at its bottom, a height of 0.72 r, so the
            // white fades out downwards.
            const float t = std::clamp((y - (hy - r * 0.36f)) / (r * 0.72f), 0.0f, 1.0f);
            return Rgb(255, 255, 255, (pressed ? 0.18f : 0.42f) * (1 - t));
        },
        1.5f);
}

// r is the outer radius and the band grows inwards from it: r 58 with width 10 covers 48 to 58.
// The gradient runs from light metal at the top to dark at the bottom.
void Ring(Canvas& c, float cx, float cy, float r, float width) {
    Fill(
        c, Square(cx, cy, r + 2),
        [&](float x, float y) {
            return std::abs(CircleDistance(x, y, cx, cy, r - width / 2)) - width / 2;
        },
        [&](float, float y) {
            return Mix(Rgb(240, 241, 243), Rgb(90, 92, 98), (y - (cy - r)) / (2 * r));
        });
}

// s is the scale of the icon, roughly half its size, and the shapes stay within the 1.3 s box. A
// new icon has to fit that box as well.
void DrawIcon(Canvas& c, Icon icon, float cx, float cy, float s, Colour ink) {
    const Rect b = Square(cx, cy, s * 1.3f);
    const Paint paint = Solid(ink);
    switch (icon) {
        case Icon::ChannelDown:
            Fill(c, b,
                 Triangle(cx + s * 0.55f, cy - s * 0.6f, cx + s * 0.55f, cy + s * 0.6f,
                          cx - s * 0.6f, cy),
                 paint);
            break;
        case Icon::ChannelUp:
            Fill(c, b,
                 Triangle(cx - s * 0.55f, cy + s * 0.6f, cx - s * 0.55f, cy - s * 0.6f,
                          cx + s * 0.6f, cy),
                 paint);
            break;
        case Icon::Scan:
            Fill(c, b, Circle(cx, cy + s * 0.45f, s * 0.16f), paint);
            for (int i = 1; i <= 3; ++i) {
                // Three arcs with radii 0.3, 0.6 and 0.9 s, each a quarter turn centred on 270
                // degrees, so they open upwards from the dot.
                Fill(c, b, Arc(cx, cy + s * 0.45f, s * 0.3f * i, s * 0.075f, 225, 315), paint);
            }
            break;
        case Icon::Replay:
            // The sweep of 260 degrees leaves a gap at the upper left. The arrowhead sits on the
            // end at -60 degrees, so its three corners are offsets from that point.
            Fill(c, b, Arc(cx, cy, s * 0.62f, s * 0.12f, -60, 200), paint);
            Fill(c, b,
                 Triangle(cx + s * 0.62f * std::cos(Radians(-60)) - s * 0.35f,
                          cy + s * 0.62f * std::sin(Radians(-60)) - s * 0.2f,
                          cx + s * 0.62f * std::cos(Radians(-60)) + s * 0.3f,
                          cy + s * 0.62f * std::sin(Radians(-60)) - s * 0.35f,
                          cx + s * 0.62f * std::cos(Radians(-60)) + s * 0.05f,
                          cy + s * 0.62f * std::sin(Radians(-60)) + s * 0.35f),
                 paint);
            break;
        case Icon::Private: {
            const Rect body{cx - s * 0.55f, cy - s * 0.1f, s * 1.1f, s * 0.8f};
            // The upper half circle is the shackle. Its legs run down to cy, past the body's top
            // edge at cy - 0.1 s, so no gap shows at the join.
            Fill(c, b, Arc(cx, cy - s * 0.15f, s * 0.33f, s * 0.1f, 180, 360), paint);
            Fill(c, b, Segment(cx - s * 0.33f, cy - s * 0.15f, cx - s * 0.33f, cy, s * 0.1f),
                 paint);
            Fill(c, b, Segment(cx + s * 0.33f, cy - s * 0.15f, cx + s * 0.33f, cy, s * 0.1f),
                 paint);
            Fill(c, b, RoundedBox(body, s * 0.1f), paint);
            Fill(c, b, Circle(cx, cy + s * 0.25f, s * 0.11f), Solid(Rgb(20, 20, 22)));
            break;
        }
        case Icon::Camera: {
            const Rect body{cx - s * 0.7f, cy - s * 0.35f, s * 1.4f, s * 0.85f};
            const Rect top{cx - s * 0.28f, cy - s * 0.55f, s * 0.56f, s * 0.3f};
            Fill(c, b, RoundedBox(top, s * 0.08f), paint);
            Fill(c, b, RoundedBox(body, s * 0.14f), paint);
            Fill(c, b, Circle(cx, cy + s * 0.08f, s * 0.3f), Solid(Rgb(20, 20, 22)));
            // The end angle goes beyond 360 so that the sweep can cross the +x axis; the 80
            // degrees from 120 to 200 stay open.
            Fill(c, b, Arc(cx, cy + s * 0.08f, s * 0.18f, s * 0.05f, 200, 480), paint);
            break;
        }
        case Icon::Share: {
            const float pts[3][2] = {{cx + s * 0.45f, cy - s * 0.5f},
                                     {cx - s * 0.5f, cy},
                                     {cx + s * 0.45f, cy + s * 0.5f}};
            Fill(c, b, Segment(pts[0][0], pts[0][1], pts[1][0], pts[1][1], s * 0.07f), paint);
            Fill(c, b, Segment(pts[1][0], pts[1][1], pts[2][0], pts[2][1], s * 0.07f), paint);
            for (const auto& p : pts) {
                Fill(c, b, Circle(p[0], p[1], s * 0.2f), paint);
            }
            break;
        }
        case Icon::Colour: {
            const Theme themes[3] = {Theme::Blue, Theme::Orange, Theme::Green};
            for (int i = 0; i < 3; ++i) {
                // The dots sit at -90, 30 and 150 degrees, with blue at the top. Their centres are
                // about 0.87 s apart and their diameter is 0.76 s, so they do not touch. A little
                // ink is mixed in so the pressed tint reaches them too.
                const float a = Radians(-90.0f + 120.0f * i);
                Fill(c, b,
                     Circle(cx + s * 0.5f * std::cos(a), cy + s * 0.5f * std::sin(a), s * 0.38f),
                     Solid(Mix(ThemeColour(themes[i]), ink, 0.15f)));
            }
            break;
        }
    }
}

void PowerSymbol(Canvas& c, float cx, float cy, float s, Colour ink) {
    const Rect b = Square(cx, cy, s * 1.3f);
    // Sweeps 300 degrees and leaves a 60 degree gap centred on the top, through which the upright
    // stroke passes.
    Fill(c, b, Arc(cx, cy, s * 0.62f, s * 0.11f, -60, 240), Solid(ink));
    Fill(c, b, Segment(cx, cy - s * 0.85f, cx, cy - s * 0.15f, s * 0.11f), Solid(ink));
}

}  // namespace

Colour ThemeColour(Theme theme) {
    switch (theme) {
        case Theme::Blue:
            return Rgb(104, 178, 255);
        case Theme::Orange:
            return Rgb(255, 156, 40);
        case Theme::Green:
            return Rgb(150, 214, 72);
    }
    // Reached only by a value outside the enumerators.
    return Rgb(255, 255, 255);
}

// A null theme gives the unlit face: a flat grey-green with no backlight falloff, though the dot
// matrix, reflection and bevel remain.
Canvas DrawLcd(const Theme* theme) {
    Canvas c(kLcdWidth, kLcdHeight);
    const Colour base = theme ? ThemeColour(*theme) : Rgb(52, 58, 54);
    const Rect face{0, 0, static_cast<float>(kLcdWidth), static_cast<float>(kLcdHeight)};
    Fill(c, face, RoundedBox(face, 0), [&](float x, float y) {
        const float u = x / face.w - 0.5f, v = y / face.h - 0.5f;
        // Brightest in the middle at 1.12 and about 0.8 in the corners, where u and v are both 0.5
        // in size: 1.12 - 0.5 * (0.25 + 0.4) = 0.795.
        const float backlight = theme ? 1.12f - 0.5f * (u * u + 1.6f * v * v) : 1.0f;
        Colour col = Scaled(Mix(base, Rgb(235, 240, 230), theme ? 0.22f : 0.0f), backlight);
        // The dot matrix of the glass: faint darker rows and columns.
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        // The single test darkens a pixel once even where a dark row and a dark column cross.
        if (ix % 3 == 2 || iy % 3 == 2) {
            col = Scaled(col, 0.95f);
        }
        // A reflection across the glass.
        const float band = u * 0.6f + v;
        // The band slants: it covers y 0 to 40 in the middle column and 40 to 88 at the left edge,
        // and it misses the right edge.
        if (band > -0.55f && band < -0.25f) {
            col = Mix(col, Rgb(255, 255, 255), 0.07f);
        }
        return col;
    });
    Bevel(c, face, 0, 3, false, 0.6f);
    return c;
}

// The picture is 130 across, the diameter the layout gives the switch. The cap looks the same lit
// or unlit; a null theme changes the light ring and the symbol and drops the glow.
Canvas DrawSwitch(const Theme* theme) {
    constexpr int kSize = 130;
    constexpr float kC = kSize / 2.0f;
    Canvas c(kSize, kSize);
    const Colour lit = theme ? ThemeColour(*theme) : Rgb(70, 72, 76);
    Fill(c, Square(kC, kC, 62), Circle(kC, kC + 3, 58), Solid(Rgb(0, 0, 0, 0.5f)), 4);
    Ring(c, kC, kC, 58, 10);
    // The light ring between the bezel and the cap.
    if (theme) {
        Fill(c, Square(kC, kC, 56), Circle(kC, kC, 50), Solid(WithAlpha(lit, 0.8f)), 5);
    }
    // Covers radii 42.5 to 49.5, between the cap's edge at 41 and the bezel, whose inner edge at
    // 48 it overlaps slightly. It comes after the glow so that it stays crisp on top.
    Fill(
        c, Square(kC, kC, 52),
        [&](float x, float y) { return std::abs(CircleDistance(x, y, kC, kC, 46)) - 3.5f; },
        Solid(theme ? Mix(lit, Rgb(255, 255, 255), 0.35f) : Rgb(60, 62, 66)));
    Cap(c, kC, kC, 41, Rgb(58, 60, 66), false);
    PowerSymbol(c, kC, kC, 24, theme ? Mix(lit, Rgb(255, 255, 255), 0.3f) : Rgb(150, 152, 158));
    return c;
}

namespace {

// Draws everything but the word, which TalkWord adds afterwards. The ring's inner edge is at 62 -
// 7 = 55, exactly the cap's radius.
Canvas Talk(Colour cap, Colour ink, bool pressed, float glow) {
    constexpr int kSize = 128;
    constexpr float kC = kSize / 2.0f;
    Canvas c(kSize, kSize);
    Ring(c, kC, kC, 62, 7);
    Cap(c, kC, kC, 55, cap, pressed, glow);
    // The same 1.5 that Cap uses for a pressed cap, so the microphone moves with the surface
    // beneath it; TalkWord repeats the value and must follow if it changes.
    const float drop = pressed ? 1.5f : 0;
    // A microphone above the word.
    const Rect mic{kC - 7, kC - 36 + drop, 14, 24};
    Fill(c, Square(kC, kC - 20, 24), RoundedBox(mic, 7), Solid(ink));
    // The lower half circle forms the cradle. Its lowest point is 12 below its centre, at kC - 12,
    // where the stem begins.
    Fill(c, Square(kC, kC - 20, 24), Arc(kC, kC - 24 + drop, 12, 2, 0, 180), Solid(ink));
    Fill(c, Square(kC, kC - 20, 24), Segment(kC, kC - 12 + drop, kC, kC - 6 + drop, 2), Solid(ink));
    return c;
}

void TalkWord(Canvas& c, const std::string& font, Colour ink, bool pressed) {
    const TextMask word = RenderText(font, 26, "TALK", false, 2);
    DrawText(c, word, 64, 64 + 27 + (pressed ? 1.5f : 0), Align::Centre, ink);
}

}  // namespace

Canvas DrawTalk(Theme theme, const Fonts& fonts) {
    const Colour cap = ThemeColour(theme);
    Canvas c = Talk(cap, Rgb(25, 28, 34), false, 0.55f);
    TalkWord(c, fonts.label, Rgb(25, 28, 34), false);
    return c;
}

// Off is the only look tested for, so any other value draws the pressed red button.
Canvas DrawTalk(TalkLook look, const Fonts& fonts) {
    if (look == TalkLook::Off) {
        Canvas c = Talk(Rgb(70, 72, 78), Rgb(130, 133, 140), false, 0);
        TalkWord(c, fonts.label, Rgb(130, 133, 140), false);
        return c;
    }
    Canvas c = Talk(Rgb(235, 40, 32), Rgb(255, 236, 230), true, 0.9f);
    TalkWord(c, fonts.label, Rgb(255, 236, 230), true);
    return c;
}

Canvas DrawButton(Icon icon, Face face, int size) {
    const bool pressed = face == Face::Pressed;
    Canvas c(size, size);
    // Dimensions are written for a 128 pixel button and scaled by k. At size 64, k is 0.5, giving
    // a ring radius of 30.5 and a cap radius of 27.
    const float k = size / 128.0f, centre = size / 2.0f;
    Ring(c, centre, centre, 61 * k, 6 * k);
    Cap(c, centre, centre, 54 * k, pressed ? Rgb(44, 46, 52) : Rgb(66, 69, 76), pressed);
    const Colour ink = pressed ? Rgb(255, 196, 90) : Rgb(226, 228, 232);
    DrawIcon(c, icon, centre, centre + (pressed ? 1.5f * k : 0), 26 * k, ink);
    return c;
}

// The strip is 15 square cells side by side, 2880 x 192, one knob position per cell. Body and
// shadow are centred in the cell and stay inside it, so neighbouring positions do not run into
// each other.
Canvas DrawKnobStrip() {
    constexpr int kCell = 192, kCells = 15;
    constexpr float kC = kCell / 2.0f, kBody = 74, kTop = 60;
    Canvas strip(kCell * kCells, kCell);
    for (int cell = 0; cell < kCells; ++cell) {
        // Steps of 270 / 14, about 19.3 degrees, from -135 in the first cell to 135 in the last.
        // Cell 7 comes out at 0, pointing straight up.
        const float turn = Radians(-135.0f + cell * (270.0f / (kCells - 1)));
        const float ox = cell * kCell + kC;
        const Rect b{ox - kC, 0, static_cast<float>(kCell), static_cast<float>(kCell)};
        Fill(strip, b, Circle(ox, kC + 6, kBody), Solid(Rgb(0, 0, 0, 0.55f)), 7);
        // Knurled skirt: ridges that turn with the knob under a fixed light.
        Fill(strip, b, Circle(ox, kC, kBody), [&](float x, float y) {
            const float a = std::atan2(y - kC, x - ox);
            // Gives 48 ridges, 7.5 degrees apart. Subtracting turn makes them follow the pointer,
            // while the light below depends only on y and stays fixed.
            const float ridge = 0.5f + 0.5f * std::cos((a - turn) * 48);
            const float light = 0.75f - 0.35f * (y - kC) / kBody;
            return Scaled(Rgb(120, 122, 128), light * (0.7f + 0.4f * ridge));
        });
        // Machined top face: concentric rings and a highlight that stays put.
        Fill(strip, b, Circle(ox, kC, kTop), [&](float x, float y) {
            const float dx = x - ox, dy = y - kC;
            // The noise is looked up by radius alone, so a value is constant around a circle and
            // shows as a ring.
            const float rings = RowNoise(std::hypot(dx, dy) * 1.7f, 0, 5);
            const float a = std::atan2(dy, dx);
            // Doubling the angle gives two opposite bright areas, at the upper right and lower
            // left. turn is left out, so the sheen does not rotate with the knob.
            const float sheen = 0.5f + 0.5f * std::cos(2 * (a + 0.8f));
            const float light = 0.78f + 0.22f * sheen - 0.1f * dy / kTop;
            return Scaled(Rgb(200, 202, 207), light * (0.94f + 0.08f * rings));
        });
        Bevel(strip, {ox - kTop, kC - kTop, 2 * kTop, 2 * kTop}, kTop, 3, true, 0.8f);
        // The pointer line, engraved and filled white.
        const float px = std::sin(turn), py = -std::cos(turn);
        // The dark line goes first, slightly longer and wider than the white one, which leaves a
        // dark rim of 1.2 along the sides. Its round end reaches 57.2, still within the top face's
        // radius of 60.
        Fill(strip, b, Segment(ox + px * 22, kC + py * 22, ox + px * 54, kC + py * 54, 3.2f),
             Solid(Rgb(30, 30, 34)));
        Fill(strip, b, Segment(ox + px * 23, kC + py * 23, ox + px * 53, kC + py * 53, 2.0f),
             Solid(Rgb(250, 250, 250)));
    }
    return strip;
}

}  // namespace velmora::assets
