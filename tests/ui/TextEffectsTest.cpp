/*
 * Steps AnimateTextEffects over texts made with an effect word, setting TextEffectClock by hand to
 * choose the phase, then reads the resulting text state. A step moves the clock on before it
 * applies the effects, so the tests set it one below the value they want, with 99 leading to 0.
 */
#include <gtest/gtest.h>

#include "tests/support/UiFixture.h"

namespace velmora::testing {
namespace {

int MakeText(UiFixture& f, const std::string& name, const std::string& effect) {
    return TextByName(f.ctx, name, "x", 0, 0, 1, 32, -16, 0, "255-255-255-255", 1, 0, effect);
}

TEST(TextEffects, ClockAdvancesWithAnEmptyTableAndWrapsAfterOneHundred) {
    UiFixture f;
    AnimateTextEffects(f.ctx);
    EXPECT_EQ(f.ctx.TextEffectClock, 1);
    f.ctx.TextEffectClock = 99;
    AnimateTextEffects(f.ctx);
    EXPECT_EQ(f.ctx.TextEffectClock, 0);
    for (int i = 0; i < 100; ++i) {
        AnimateTextEffects(f.ctx);
    }
    EXPECT_EQ(f.ctx.TextEffectClock, 0);
}

TEST(TextEffects, BlinkHidesInTheFirstAndThirdQuarters) {
    UiFixture f;
    const int id = MakeText(f, "closing", "BLINK");
    struct Case {
        int clockAfterStep;
        bool visible;
    };
    // The cases sit on both edges of the four quarters of 25: hidden for 0 to 24 and 50 to 74,
    // shown for 25 to 49 and 75 to 99.
    for (const Case c : {Case{0, false}, Case{24, false}, Case{25, true}, Case{49, true},
                         Case{50, false}, Case{74, false}, Case{75, true}, Case{99, true}}) {
        f.ctx.TextEffectClock = c.clockAfterStep == 0 ? 99 : c.clockAfterStep - 1;
        SetTextVisibleByName(f.ctx, "closing", 1);
        AnimateTextEffects(f.ctx);
        EXPECT_EQ(f.e.Text(id)->visible, c.visible) << c.clockAfterStep;
        EXPECT_EQ(f.e.Text(id)->spacing, -16);
    }
}

TEST(TextEffects, ZoomSwingsAroundTheSizeWithSpacingAtMinusHalf) {
    UiFixture f;
    const int id = MakeText(f, "_last_talker", "ZOOM");
    f.ctx.TextEffectClock = 99;  // the first step runs at 0
    AnimateTextEffects(f.ctx);
    EXPECT_NEAR(f.e.GetTextSize(id), 32.1, 1e-4);
    EXPECT_NEAR(f.e.Text(id)->spacing, -16.05, 1e-4);
    // The clock runs from 1 to 24 here. With the step at 0 that makes 25 steps of 0.1, so 32 + 2.5
    // = 34.5; the next 25 steps take the same amount off.
    for (int step = 1; step <= 24; ++step) {
        AnimateTextEffects(f.ctx);
    }
    EXPECT_NEAR(f.e.GetTextSize(id), 34.5, 1e-4);
    for (int step = 25; step <= 49; ++step) {
        AnimateTextEffects(f.ctx);
    }
    EXPECT_NEAR(f.e.GetTextSize(id), 32, 1e-4);

    // A step works from the current size, not the one the text was made with: 32.4 + 0.1 = 32.5,
    // and minus half of that is the spacing.
    f.e.SetTextSize(id, 32.4f);
    f.ctx.TextEffectClock = 0;  // the next step grows
    AnimateTextEffects(f.ctx);
    EXPECT_NEAR(f.e.GetTextSize(id), 32.5, 1e-4);
    EXPECT_NEAR(f.e.Text(id)->spacing, -16.25, 1e-4);
}

TEST(TextEffects, OtherWordsAndDeletedTextsAreNeverTouched) {
    UiFixture f;
    const int none = MakeText(f, "a", "NO");
    const int fade = MakeText(f, "b", "FADE");
    const int empty = MakeText(f, "c", "");
    const int gone = MakeText(f, "d", "ZOOM");
    DeleteTextByName(f.ctx, "d");
    f.e.SetTextVisible(none, 0);
    const auto before = f.e.Text(fade)->revision;
    // Sixty steps take the clock from 1 to 60, through growing and shrinking phases as well as
    // hidden and shown ones.
    for (int i = 0; i < 60; ++i) {
        AnimateTextEffects(f.ctx);
    }
    EXPECT_FALSE(f.e.Text(none)->visible);
    EXPECT_EQ(f.e.Text(fade)->revision, before);
    EXPECT_EQ(f.e.Text(empty)->size, 32);
    EXPECT_EQ(f.e.GetTextExists(gone), 0);
}

}  // namespace
}  // namespace velmora::testing
