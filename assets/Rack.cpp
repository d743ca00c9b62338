/*
 * Paints the whole front panel into one canvas, taking its pixel positions straight from a
 * ClassLayout. DrawRack works from back to front: metal first, then rails, recesses, seats and
 * lettering, with each helper blending over what is already there. The helpers keep no state of
 * their own, so the canvas and the order of calls are what tie them together. CutLcdWindow has to
 * come last, because it lowers the alpha of finished pixels to open a hole where the LCD sits.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/Bundle.h"
#include "assets/Shapes.h"
#include "assets/Text.h"

namespace velmora::assets {
namespace {

constexpr float kEar = 26;     // width of each rack ear
constexpr float kRail = 24;    // dark rail under the three top tabs
constexpr float kFooter = 30;  // dark rail behind the connection note

const Colour kAnodised = Rgb(34, 35, 38);
const Colour kAluminium = Rgb(184, 187, 192);
const Colour kInk = Rgb(38, 40, 44);

// Grows the rectangle on each side and keeps its centre; a negative amount shrinks it, as
// CutLcdWindow does with -2.
Rect Inflate(Rect r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

void Ear(Canvas& c, float x, float height) {
    const Rect ear{x, 0, kEar, height};
    BrushedMetal(c, ear, Rgb(150, 153, 158), 11, 1.2f);
    Bevel(c, ear, 0, 2, true, 0.8f);
    for (float cy : {height * 0.12f, height * 0.88f}) {
        // The slot is 26 - 12 = 14 px wide, which just takes the 13 px screw head drawn over it.
        const Rect slot{x + 6, cy - 16, kEar - 12, 32};
        Fill(c, slot, RoundedBox(slot, 7), Solid(Rgb(14, 14, 16)));
        Bevel(c, slot, 7, 2, false, 0.7f);
        Screw(c, x + kEar / 2, cy + 4, 6.5f, 30);
    }
}

// A dark, recessed opening with a lit lip below: the frame of a window or a seat.
void Recess(Canvas& c, Rect r, float radius, Colour inside) {
    // The pale rim goes down before the inside, which then covers its middle and leaves light
    // around the edge alone.
    Fill(c, Inflate(r, 4), RoundedBox(Inflate(r, 2), radius + 2), Solid(Rgb(255, 255, 255, 0.35f)),
         2.5f);
    Fill(c, r, RoundedBox(r, radius), Solid(inside));
    Bevel(c, r, radius, 4, false, 1.0f);
}

// Draws the surroundings of a round button and its label, not the button itself.
void Seat(Canvas& c, const RoundPlace& place, const Fonts& fonts, float labelSize) {
    const float r = place.diameter / 2;
    // The 8 px margin covers the offset shadow: that reaches 3 + 3 + 3 = 9 px past r at the
    // bottom, and Fill widens the bounds by softness + 1 = 4 px more.
    const Rect bounds{place.cx - r - 8, place.cy - r - 8, 2 * r + 16, 2 * r + 16};
    // A machined chrome collar the button sits in, and its shadow on the plate.
    Fill(c, bounds, Circle(place.cx, place.cy + 3, r + 3), Solid(Rgb(0, 0, 0, 0.45f)), 3);
    Fill(c, bounds, Circle(place.cx, place.cy, r + 2), [&](float, float y) {
        return Mix(Rgb(235, 236, 238), Rgb(96, 98, 104), (y - (place.cy - r)) / (2 * r));
    });
    // With radius r - 1 over a collar of r + 2, a 3 px ring of chrome stays visible.
    Fill(c, bounds, Circle(place.cx, place.cy, r - 1), Solid(Rgb(22, 22, 25)));
    if (place.side == LabelSide::None) {
        return;
    }
    const TextMask text = RenderText(fonts.label, static_cast<int>(labelSize), place.label);
    // A label below is moved down by its own size as well as the gap. With cy 100, diameter 40 and
    // size 12, it lands at 136 below or at 72 above.
    const float y =
        place.side == LabelSide::Below ? place.cy + r + labelSize + 4 : place.cy - r - 8;
    DrawEngraved(c, text, place.cx, y, Align::Centre, kInk);
}

// Draws 29 ticks over 270 degrees. As y grows downwards, -225 degrees is lower left, tick 14 at
// -90 is straight up and the last one at 45 is lower right.
void KnobScale(Canvas& c, const RoundPlace& knob) {
    const float half = knob.diameter / 2;
    for (int i = 0; i <= 28; ++i) {
        const float deg = -225 + i * (270.0f / 28);
        const float a = deg * std::numbers::pi_v<float> / 180;
        const bool major = i % 2 == 0;
        // Both radii stay inside the knob's own diameter: with a half of 50, a major tick runs
        // from 43 to 49.5.
        const float r0 = half * (major ? 0.86f : 0.9f), r1 = half * 0.99f;
        const float ux = std::cos(a), uy = std::sin(a);
        const float x0 = knob.cx + ux * r0, y0 = knob.cy + uy * r0;
        // The value w is subtracted from a distance to the centre line, so it is half the stroke:
        // ticks are 2.2 or 1.4 px thick.
        const float len = r1 - r0, w = major ? 1.1f : 0.7f;
        // A tick may point left or up, making ux * len or uy * len negative; min and abs keep the
        // rectangle's size positive.
        const Rect bounds{std::min(x0, x0 + ux * len) - 3, std::min(y0, y0 + uy * len) - 3,
                          std::abs(ux * len) + 6, std::abs(uy * len) + 6};
        Fill(
            c, bounds,
            [&](float x, float y) {
                const float px = x - x0, py = y - y0;
                // Projects the pixel onto the tick's axis and clamps it to the tick's length, so
                // the distance is to the nearest point of the segment and the ends come out round.
                const float t = std::clamp(px * ux + py * uy, 0.0f, len);
                return std::hypot(px - ux * t, py - uy * t) - w;
            },
            Solid(kInk));
    }
}

void Grille(Canvas& c, Rect g) {
    Recess(c, g, 10, Rgb(52, 54, 58));
    const float pitch = 9;
    int row = 0;
    // Rows are 9 * 0.866 = 7.8 px apart and odd rows shift by 4.5 px, so a hole is about 9 px from
    // its neighbours in the next row as well as in its own.
    for (float y = g.y + 12; y < g.y + g.h - 8; y += pitch * 0.866f, ++row) {
        const float shift = (row % 2) * pitch / 2;
        for (float x = g.x + 12 + shift; x < g.x + g.w - 8; x += pitch) {
            const Rect hole{x - 4, y - 4, 8, 8};
            // The light disc lies slightly lower and is slightly larger, so the dark hole drawn
            // over it leaves a lit crescent at the bottom.
            Fill(c, hole, Circle(x, y + 0.6f, 3.0f), Solid(Rgb(255, 255, 255, 0.18f)));
            Fill(c, hole, Circle(x, y, 2.8f), Solid(Rgb(6, 6, 8)));
        }
    }
}

void Badge(Canvas& c, Rect b, const Fonts& fonts) {
    // Height or width limits the lettering, whichever is tighter. A 260 by 60 badge gives min(30,
    // 40) = 30; the brand is then placed at 30, the red line at 38.4 and the model text at 51
    // below the top.
    const float size = std::min(b.h * 0.5f, b.w / 6.5f);
    const TextMask brand = RenderText(fonts.brand, static_cast<int>(size), "VELMORA", false, 6);
    DrawEngraved(c, brand, b.x + b.w / 2, b.y + size, Align::Centre, Rgb(28, 30, 34));
    // The space after \xB7 ends the hex escape; a digit directly behind it would be read as part
    // of the same character.
    const TextMask model = RenderText(fonts.label, static_cast<int>(size * 0.3f),
                                      "CB-99  VIDEO TRANSCEIVER  \xB7  99 CHANNELS", false, 1);
    const float lineY = b.y + size + size * 0.28f;
    const Rect line{b.x + b.w * 0.1f, lineY, b.w * 0.8f, 2};
    Fill(c, line, RoundedBox(line, 1), Solid(Rgb(190, 30, 30)));
    DrawEngraved(c, model, b.x + b.w / 2, lineY + size * 0.42f, Align::Centre, kInk);
}

void Screen(Canvas& c, Rect s) {
    Recess(c, Inflate(s, 12), 10, Rgb(18, 18, 20));
    Fill(c, s, RoundedBox(s, 4), [&](float x, float y) {
        const float u = (x - s.x) / s.w, v = (y - s.y) / s.h;
        // The glow is 1 in the centre and about 0.29 in the corners, so the mix weight falls from
        // 0.5 to about 0.15 before the faint diagonal sheen is added.
        const float glow = 1.0f - std::hypot(u - 0.5f, v - 0.5f);
        const float sheen = (u + v < 0.75f && u + v > 0.45f) ? 0.04f : 0.0f;
        return Mix(Rgb(6, 8, 10), Rgb(30, 40, 44), glow * 0.5f + sheen);
    });
}

// The smoked window holding the LEDs, the counts and the LCD.
void DisplayWindow(Canvas& c, const ClassLayout& l) {
    // The window is sized from its contents, so it still encloses them when either the LEDs or the
    // LCD reach further to a side. Its top hangs on the LEDs and its bottom on the LCD, which
    // expects the LEDs to be the upper row.
    const float left = std::min(l.lcd.x, l.ledDownloadX) - 12;
    const float right = std::max(l.lcd.x + l.lcd.w, l.countsRight) + 10;
    const float top = l.ledY - 12;
    const Rect window{left, top, right - left, l.lcd.y + l.lcd.h + 10 - top};
    Recess(c, window, 12, Rgb(20, 22, 26));
    for (float x : {l.ledDownloadX, l.ledUploadX}) {
        // The layout gives the LED's top left corner. Adding 8 finds the centre of the 16 px
        // picture DrawLed makes, and the 22 px bezel fits the circle of radius 11.
        const Rect bezel{x - 3, l.ledY - 3, 22, 22};
        Fill(c, bezel, Circle(x + 8, l.ledY + 8, 11), [&](float, float y) {
            return Mix(Rgb(210, 212, 216), Rgb(70, 72, 76), (y - bezel.y) / bezel.h);
        });
        Fill(c, bezel, Circle(x + 8, l.ledY + 8, 8.5f), Solid(Rgb(8, 8, 10)));
    }
    // A black surround of the LCD's opening; CutLcdWindow keeps only its shade on the glass.
    Fill(c, l.lcd, RoundedBox(Inflate(l.lcd, 3), 8), Solid(Rgb(0, 0, 0)));
}

// Works in two passes: the first builds a mask whose alpha says how much of the panel to keep, the
// second applies it to the canvas.
void CutLcdWindow(Canvas& c, Rect lcd) {
    // The hole is 2 px smaller than the LCD on each side, so the panel overlaps the LCD's edges.
    const Rect hole = Inflate(lcd, -2);
    Canvas mask(c.Width(), c.Height(), Rgb(0, 0, 0, 1));
    for (int y = static_cast<int>(hole.y) - 1; y < static_cast<int>(hole.y + hole.h) + 2; ++y) {
        for (int x = static_cast<int>(hole.x) - 1; x < static_cast<int>(hole.x + hole.w) + 2; ++x) {
            const float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, hole, 6);
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Keep a soft inner shadow along the top and left edges of the glass.
            const float depthTop = std::clamp(1.0f - (y + 0.5f - hole.y) / 9.0f, 0.0f, 1.0f);
            const float depthLeft = std::clamp(1.0f - (x + 0.5f - hole.x) / 3.0f, 0.0f, 1.0f);
            // The stronger shade wins instead of the sum, so the top left corner does not darken
            // twice. The top shade starts near 0.55 and is gone after 9 px, the left one starts
            // below 0.2 and is gone after 3.
            const float shade = std::max(depthTop * 0.55f, depthLeft * 0.2f);
            // Full coverage without shade keeps 0, full coverage with shade 0.5 keeps 0.5, and
            // outside the hole the value stays 1.
            mask.Set(x, y, Rgb(0, 0, 0, 1.0f - inside * (1.0f - shade)));
        }
    }
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const float keep = mask.At(x, y).a;
            // Pixels with a keep of 1 lie outside the hole and are left as they were painted.
            if (keep < 1.0f) {
                Colour p = c.At(x, y);
                const float inside = 1.0f - keep;
                // Inside the hole only the shade remains, as black.
                p = Mix(p, Rgb(0, 0, 0), inside);
                p.a = keep;
                c.Set(x, y, p);
            }
        }
    }
}

}  // namespace

Canvas DrawRack(const ClassLayout& l, const Fonts& fonts) {
    const float w = static_cast<float>(l.width), h = static_cast<float>(l.height);
    Canvas c(l.width, l.height, kAnodised);
    // Plate and ears take different noise seeds, so their grain does not run on across the joint.
    const Rect plate{kEar, 0, w - 2 * kEar, h};
    BrushedMetal(c, plate, kAluminium, 7);
    Bevel(c, plate, 0, 3, true, 0.9f);
    Ear(c, 0, h);
    Ear(c, w - kEar, h);

    // Rail and footer are painted after the plate's bevel and cover it along the top and bottom.
    const Rect rail{kEar, 0, w - 2 * kEar, kRail};
    Fill(c, rail, RoundedBox(rail, 0), VerticalGradient(rail, Rgb(24, 25, 28), Rgb(44, 45, 50)));
    const Rect footer{kEar, h - kFooter, w - 2 * kEar, kFooter};
    Fill(c, footer, RoundedBox(footer, 0),
         VerticalGradient(footer, Rgb(46, 47, 52), Rgb(22, 23, 26)));
    for (float x : {kEar + 14, w - kEar - 14}) {
        Screw(c, x, kRail + 14, 6, 15);
        Screw(c, x, h - kFooter - 14, 6, 70);
    }

    Screen(c, l.screen);
    Grille(c, l.grille);
    Badge(c, l.badge, fonts);
    DisplayWindow(c, l);

    const float labelSize = l.height >= 700 ? 11 : 12;
    for (const RoundPlace& b : l.buttons) {
        Seat(c, b, fonts, labelSize);
    }
    // The scale comes before the knob's shadow, which may fall on it: at diameter 100 the shadow
    // reaches 40 + 6 + 4 = 50 px below the centre, past the lower ticks.
    KnobScale(c, l.knob);
    const Rect knobBounds{l.knob.cx - l.knob.diameter / 2, l.knob.cy - l.knob.diameter / 2,
                          l.knob.diameter, l.knob.diameter};
    Fill(c, knobBounds, Circle(l.knob.cx, l.knob.cy + 4, l.knob.diameter * 0.4f),
         Solid(Rgb(0, 0, 0, 0.5f)), 6);
    // Unlike in Seat, the label is drawn for any side value; whatever is not Above goes below.
    const TextMask volume = RenderText(fonts.label, static_cast<int>(labelSize), l.knob.label);
    const float half = l.knob.diameter / 2;
    DrawEngraved(
        c, volume, l.knob.cx,
        l.knob.side == LabelSide::Above ? l.knob.cy - half - 4 : l.knob.cy + half + labelSize + 2,
        Align::Centre, kInk);
    // The enlarged copy gives the talk button a seat 3 px wider all round and leaves the layout
    // unchanged.
    RoundPlace talk = l.talk;
    talk.diameter += 6;
    Seat(c, talk, fonts, labelSize + 2);

    // Anything drawn after this call could paint into the opening again.
    CutLcdWindow(c, l.lcd);
    return c;
}

}  // namespace velmora::assets
