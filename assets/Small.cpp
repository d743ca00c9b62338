/*
 * Paints the small separate pictures of the interface, each on a canvas of fixed size that its
 * function creates and returns. They share no state and can be drawn in any order; within a
 * function, later fills cover earlier ones, so shadows come first and highlights and text late.
 * Raised lettering is the same text mask drawn twice, with the dark copy one pixel lower.
 */
#include <algorithm>
#include <cmath>

#include "assets/Bundle.h"
#include "assets/Shapes.h"
#include "assets/Text.h"

namespace velmora::assets {

Canvas DrawLed(LedLook look) {
    Canvas c(16, 16);
    // The starting values are the unlit look, so Off changes nothing. A positive glow marks the
    // lit looks and switches on the halo and the brighter core.
    Colour base = Rgb(60, 62, 64);
    float glow = 0;
    switch (look) {
        case LedLook::Off:
            break;
        case LedLook::GreenDim:
            base = Rgb(30, 110, 40);
            break;
        case LedLook::Green:
            base = Rgb(90, 255, 90);
            glow = 1;
            break;
        case LedLook::RedDim:
            base = Rgb(120, 24, 20);
            break;
        case LedLook::Red:
            base = Rgb(255, 60, 40);
            glow = 1;
            break;
    }
    const Rect b{0, 0, 16, 16};
    if (glow > 0) {
        // The halo lies under the lens, so what shows is the part beyond the lens radius of 6.2.
        Fill(c, b, Circle(8, 8, 6.5f), Solid(WithAlpha(base, 0.6f)), 2.5f);
    }
    Fill(c, b, Circle(8, 8, 6.2f), [&](float x, float y) {
        const float d = std::hypot(x - 8, y - 8) / 6.2f;
        // A lit lens runs from 1.35 times the base in the centre to 0.85 at the rim, with up to 35
        // percent white in the middle; a dark one runs from 1.0 to 0.6.
        const float core = glow > 0 ? 1.35f - 0.5f * d : 1.0f - 0.4f * d;
        return Mix(Scaled(base, core), Rgb(255, 255, 255), glow > 0 ? 0.35f * (1 - d) : 0.0f);
    });
    Fill(c, b, Circle(6.2f, 5.6f, 2.2f), Solid(Rgb(255, 255, 255, 0.75f)), 1.0f);
    return c;
}

Canvas DrawProgressFrame() {
    Canvas c(104, 6, Rgb(20, 22, 26));
    for (int x = 0; x < 104; ++x) {
        c.Set(x, 0, Rgb(150, 154, 160));
        c.Set(x, 5, Rgb(70, 72, 78));
    }
    // The sides are set after the top and bottom and so decide the corners: the top right turns
    // dark and the bottom left light.
    for (int y = 0; y < 6; ++y) {
        c.Set(0, y, Rgb(150, 154, 160));
        c.Set(103, y, Rgb(70, 72, 78));
    }
    return c;
}

// At 96 by 2 the bar is smaller than the 104 by 6 frame, which leaves 4 px at each side and 2 px
// above and below when centred.
Canvas DrawProgressBar() {
    Canvas c(96, 2);
    for (int x = 0; x < 96; ++x) {
        c.Set(x, 0, Rgb(150, 240, 110));
        c.Set(x, 1, Rgb(60, 170, 50));
    }
    return c;
}

Canvas DrawTab(const std::string& text, TabLook look, const Fonts& fonts) {
    Canvas c(92, 24);
    // The tab starts 6 px above the canvas, as far as its corner radius, so the upper corners are
    // cut off and it hangs from a straight top edge with just the lower corners round.
    const Rect tab{1, -6, 90, 29};
    // Looks other than Warning share the grey colours.
    const Colour top = look == TabLook::Warning ? Rgb(150, 30, 26) : Rgb(70, 73, 80);
    const Colour bottom = look == TabLook::Warning ? Rgb(96, 16, 14) : Rgb(36, 38, 42);
    Fill(c, tab, RoundedBox(tab, 6), VerticalGradient(tab, top, bottom));
    Bevel(c, tab, 6, 1.5f, true, 0.7f);
    const TextMask mask = RenderText(fonts.label, 11, text, false, 1);
    DrawText(c, mask, 46, 17, Align::Centre, Rgb(0, 0, 0), 0.6f);
    DrawText(c, mask, 46, 16, Align::Centre, Rgb(236, 238, 242));
    return c;
}

Canvas DrawAnswerButton(const std::string& text, Colour colour, const Fonts& fonts) {
    Canvas c(64, 32);
    const Rect body{1, 1, 62, 30};
    // One colour argument sets the whole body, from 125 percent at the top to 70 percent at the
    // bottom.
    Fill(c, body, RoundedBox(body, 7),
         VerticalGradient(body, Scaled(colour, 1.25f), Scaled(colour, 0.7f)));
    Bevel(c, body, 7, 1.5f, true, 0.8f);
    // The gloss covers the upper part of the body and bevel but comes before the text, which stays
    // clear of it.
    const Rect gloss{3, 2, 58, 12};
    Fill(c, gloss, RoundedBox(gloss, 5), Solid(Rgb(255, 255, 255, 0.18f)));
    const TextMask mask = RenderText(fonts.label, 11, text, false, 0);
    DrawText(c, mask, 32, 21, Align::Centre, Rgb(0, 0, 0), 0.5f);
    DrawText(c, mask, 32, 20, Align::Centre, Rgb(255, 255, 255));
    return c;
}

Canvas DrawIgnoreListIcon() {
    Canvas c(96, 96);
    const Rect b{0, 0, 96, 96};
    Fill(c, b, RoundedBox({2, 2, 92, 92}, 14),
         VerticalGradient(b, Rgb(86, 90, 98), Rgb(40, 42, 48)));
    Bevel(c, {2, 2, 92, 92}, 14, 2, true, 0.7f);
    // A speaking person, struck out.
    Fill(c, b, Circle(48, 36, 15), Solid(Rgb(222, 224, 228)));
    Fill(
        c, b,
        [](float x, float y) {
            // The larger of two distances is the overlap of two shapes: the rounded shoulders are
            // cut off flat at y = 78.
            return std::max(RoundedBoxDistance(x, y, {22, 54, 52, 40}, 20), y - 78.0f);
        },
        Solid(Rgb(222, 224, 228)));
    // The absolute distance to the circle minus 5 makes a ring 10 px wide, from radius 31 to 41.
    Fill(
        c, b, [](float x, float y) { return std::abs(CircleDistance(x, y, 48, 48, 36)) - 5; },
        Solid(Rgb(222, 40, 34)));
    Fill(
        c, b,
        [](float x, float y) {
            // Turns the axes by 45 degrees, so the bar runs from lower left to upper right. Its
            // half length of 34 ends inside the ring, which joins the two without a gap.
            const float u = (x - 48) * 0.7071f + (y - 48) * 0.7071f;
            const float v = -(x - 48) * 0.7071f + (y - 48) * 0.7071f;
            return std::max(std::abs(u) - 5, std::abs(v) - 34);
        },
        Solid(Rgb(222, 40, 34)));
    return c;
}

Canvas DrawSharePicture(const Fonts& fonts) {
    Canvas c(256, 256);
    const Rect face{8, 40, 240, 176};
    Fill(c, {0, 0, 256, 256}, RoundedBox({10, 46, 236, 176}, 18), Solid(Rgb(0, 0, 0, 0.5f)), 6);
    // BrushedMetal fills a plain rectangle, so the metal gets its own canvas and is cut to the
    // rounded face before it is drawn. Painted directly, its square corners would cover the
    // shadow.
    Canvas metal(256, 256);
    BrushedMetal(metal, face, Rgb(184, 187, 192), 3);
    Canvas shape(256, 256);
    Fill(shape, face, RoundedBox(face, 18), Solid(Rgb(0, 0, 0)));
    metal.MaskWith(shape);
    c.Draw(metal, 0, 0);
    Bevel(c, face, 18, 3, true, 0.9f);
    const Rect lcd{24, 58, 138, 62};
    Fill(c, lcd, RoundedBox(lcd, 6), Solid(Rgb(16, 18, 20)));
    const Rect glass{28, 62, 130, 54};
    Fill(c, glass, RoundedBox(glass, 4),
         VerticalGradient(glass, Rgb(170, 220, 255), Rgb(90, 160, 240)));
    const TextMask channel = RenderText(fonts.pixel, 16, "CH 01", true);
    DrawText(c, channel, 93, 98, Align::Centre, Rgb(10, 20, 30));
    // Knob and talk button.
    Fill(c, face, Circle(205, 92, 26), Solid(Rgb(0, 0, 0, 0.5f)), 3);
    // The gradient box is the knob's bounding square, 205 - 25 = 180 and 90 - 25 = 65, so the full
    // range of shades falls on the knob.
    Fill(c, face, Circle(205, 90, 25),
         VerticalGradient({180, 65, 50, 50}, Rgb(230, 232, 236), Rgb(110, 112, 118)));
    // The pointer mark is 5 px wide and runs from y = 66 to 86, starting just inside the knob's
    // top at 65.
    Fill(
        c, face,
        [](float x, float y) { return std::max(std::abs(x - 205) - 2.5f, std::abs(y - 76) - 10); },
        Solid(Rgb(30, 30, 34)));
    Fill(c, face, Circle(200, 168, 30), Solid(Rgb(0, 0, 0, 0.45f)), 3);
    Fill(c, face, Circle(200, 165, 29),
         VerticalGradient({171, 136, 58, 58}, Rgb(140, 200, 255), Rgb(40, 110, 210)));
    const TextMask brand = RenderText(fonts.brand, 20, "VELMORA", false, 2);
    DrawEngraved(c, brand, 93, 160, Align::Centre, Rgb(30, 32, 36));
    const TextMask talk = RenderText(fonts.label, 12, "TALK", false, 1);
    DrawText(c, talk, 200, 170, Align::Centre, Rgb(15, 25, 40));
    // Each screw centre lies 16 px in from two edges of the face, for example 8 + 16 = 24 and 248
    // - 16 = 232.
    for (float x : {24.0f, 232.0f}) {
        for (float y : {56.0f, 200.0f}) {
            Screw(c, x, y, 5, 30);
        }
    }
    return c;
}

}  // namespace velmora::assets
