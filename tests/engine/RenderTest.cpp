/*
 * Checks what the engine draws, pixel by pixel, by rendering offscreen in software and reading the
 * image back. A fixture joins a renderer of a chosen output size to an engine with a chosen
 * virtual size; a test changes sprites, texts or buttons through the engine, and asking for a
 * frame makes the engine draw before the pixels are read. Test images are written into the
 * fixture's bundle as plain colours, so expected positions follow from simple arithmetic. The last
 * test swaps in a recording renderer and checks which frames are drawn and how long that takes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine_sdl/SdlRenderer.h"
#include "tests/support/Fixtures.h"

namespace velmora::testing {
namespace {

using platform::Engine;
using platform::SdlRenderer;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// Also the colour expected where nothing is drawn, in the tests that set no clear colour.
constexpr Rgba kBlack{0, 0, 0, 255};

// An engine drawing through SDL's software renderer into an image of the given size.
struct RenderFixture {
    std::shared_ptr<SdlRenderer> renderer;
    std::unique_ptr<EngineFixture> fixture;
    // Points into the engine owned by the fixture above, so it is valid only as long as that is.
    Engine* e = nullptr;

    // The renderer must exist first, as the engine is built around it. An output of 200 with a
    // virtual size of 100 draws everything at twice its size.
    RenderFixture(int width, int height, int virtualWidth, int virtualHeight) {
        auto log = std::make_shared<platform::CapturedLog>();
        renderer = SdlRenderer::CreateOffscreen(width, height, log);
        fixture = std::make_unique<EngineFixture>(renderer);
        e = fixture->engine.get();
        e->SetVirtualResolution(virtualWidth, virtualHeight);
    }

    int Image(const std::string& file, int width, int height, Rgba colour) {
        return fixture->Image(file, width, height, colour);
    }

    platform::Pixels Frame() {
        // Sync draws the frame, so it has to come before the pixels are read.
        e->Sync();
        return renderer->ReadPixels();
    }
};

Rgba At(const platform::Pixels& p, int x, int y) {
    // Rows lie one after another with four bytes to a pixel: in an image 200 wide, pixel 41, 61
    // starts at byte (61 * 200 + 41) * 4 = 48964.
    const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return {c[0], c[1], c[2], c[3]};
}

// A macro and not a function, so that a failure names the line of the test. Alpha is not compared.
#define EXPECT_PIXEL(frame, x, y, colour)                       \
    do {                                                        \
        const Rgba got = At(frame, x, y);                       \
        EXPECT_EQ(got.r, (colour).r) << "at " << x << "," << y; \
        EXPECT_EQ(got.g, (colour).g) << "at " << x << "," << y; \
        EXPECT_EQ(got.b, (colour).b) << "at " << x << "," << y; \
    } while (0)

TEST(SdlRendering, SpriteAppearsAtItsVirtualPositionScaledIntoTheOutput) {
    RenderFixture r(200, 200, 100, 100);
    ASSERT_TRUE(r.renderer);
    const int s = r.e->CreateSprite(r.Image("red.png", 10, 10, kRed));
    // At scale 2 the sprite covers x from 40 to 59 and y from 60 to 79. The checks sit one pixel
    // inside and just outside these edges.
    r.e->SetSpritePosition(s, 20, 30);
    const auto frame = r.Frame();
    EXPECT_PIXEL(frame, 41, 61, kRed);
    EXPECT_PIXEL(frame, 59, 79, kRed);
    EXPECT_PIXEL(frame, 39, 61, kBlack);
    EXPECT_PIXEL(frame, 61, 61, kBlack);
}

TEST(SdlRendering, TheSceneMovesWithTheMainView) {
    RenderFixture r(200, 200, 100, 100);
    ASSERT_TRUE(r.renderer);
    const int s = r.e->CreateSprite(r.Image("red.png", 10, 10, kRed));
    r.e->SetSpritePosition(s, 20, 30);
    // The offset counts in output pixels and not in virtual ones: the top edge goes from 60 to 10,
    // not by twice 50.
    r.renderer->SetSceneOffset([] { return SDL_FPoint{0, -50}; });
    const auto slid = r.Frame();
    EXPECT_PIXEL(slid, 41, 11, kRed);
    EXPECT_PIXEL(slid, 41, 61, kBlack);
    r.e->SetSpritePosition(s, 60, 30);  // moved while slid
    const auto moved = r.Frame();
    EXPECT_PIXEL(moved, 121, 11, kRed);
    EXPECT_PIXEL(moved, 41, 11, kBlack);
    // An empty function takes the offset away again, and the sprite returns to its first place.
    r.renderer->SetSceneOffset(nullptr);
    r.e->SetSpritePosition(s, 20, 30);
    EXPECT_PIXEL(r.Frame(), 41, 61, kRed);
}

TEST(SdlRendering, VirtualScreenIsLetterboxedInTheClearColour) {
    constexpr Rgba kGreen{0, 255, 0, 255};
    RenderFixture r(300, 200, 100, 100);  // scale 2, 50 pixels each side
    r.e->SetClearColor(0, 255, 0);
    const int s = r.e->CreateSprite(r.Image("red.png", 100, 100, kRed));  // the whole screen
    auto frame = r.Frame();
    EXPECT_PIXEL(frame, 49, 5, kGreen);
    EXPECT_PIXEL(frame, 51, 5, kRed);
    EXPECT_PIXEL(frame, 249, 195, kRed);
    EXPECT_PIXEL(frame, 251, 5, kGreen);

    // With the sprite gone the clear colour must show inside the virtual screen too, and not only
    // in the bars.
    r.e->SetSpriteVisible(s, 0);
    EXPECT_PIXEL(r.Frame(), 150, 100, kGreen);
}

TEST(SdlRendering, FullScreenPictureStillLeavesNothingOfThePreviousFrame) {
    RenderFixture r(100, 100, 100, 100);
    const int back = r.e->CreateSprite(r.Image("red.png", 100, 100, kRed));
    const int dot = r.e->CreateSprite(r.Image("blue.png", 10, 10, kBlue));
    // A larger depth is further back, so the full picture goes behind the dot, which keeps its
    // default depth.
    r.e->SetSpriteDepth(back, 100);
    EXPECT_PIXEL(r.Frame(), 5, 5, kBlue);
    r.e->SetSpritePosition(dot, 50, 50);
    const auto frame = r.Frame();
    // The dot's old place has to be painted over by the picture behind it, as no clear colour can
    // show through there.
    EXPECT_PIXEL(frame, 5, 5, kRed);
    EXPECT_PIXEL(frame, 55, 55, kBlue);
}

// Frames are drawn again only where something changed: each change, made after frames
// with nothing changed, shows in the next frame and in the unchanged one after it.
TEST(SdlRendering, EveryChangeShowsAfterFramesWithoutChanges) {
    constexpr Rgba kGreen{0, 255, 0, 255};
    // Ids of the objects set up for each case, for the change functions to act on.
    struct Scene {
        int back, dot, blue, text;
    };
    struct Expected {
        int x, y;
        Rgba colour;
    };
    struct Case {
        const char* change;
        // Applies one change to a scene that has already been drawn without change.
        std::function<void(RenderFixture&, const Scene&)> make;
        std::vector<Expected> after;
    };
    const std::vector<Case> cases = {
        {"sprite moved",
         [](auto& r, auto& s) { r.e->SetSpritePosition(s.dot, 30, 10); },
         {{15, 15, kRed}, {35, 15, kBlue}}},
        {"sprite hidden",
         [](auto& r, auto& s) { r.e->SetSpriteVisible(s.dot, 0); },
         {{15, 15, kRed}}},
        {"sprite sent behind the back",
         [](auto& r, auto& s) { r.e->SetSpriteDepth(s.dot, 200); },
         {{15, 15, kRed}}},
        {"sprite deleted", [](auto& r, auto& s) { r.e->DeleteSprite(s.dot); }, {{15, 15, kRed}}},
        {"sprite created",
         [](auto& r, auto& s) { r.e->SetSpritePosition(r.e->CreateSprite(s.blue), 70, 10); },
         {{75, 15, kBlue}, {15, 15, kBlue}}},
        {"image of the same size in place of a deleted one",
         [](auto& r, auto& s) {
             // The new image has the size of the deleted one. Should it also get the freed id,
             // only the pixels would differ, so a renderer that remembers images by id must have
             // let go of the old one.
             r.e->DeleteImage(s.blue);
             r.e->SetSpriteImage(s.dot, r.Image("white.png", 10, 10, kWhite));
         },
         {{15, 15, kWhite}}},
        {"text string of the same length",
         [](auto& r, auto& s) { r.e->SetTextString(s.text, "B"); },
         {{55, 55, kRed}}},
        {"longer text string",
         [](auto& r, auto& s) { r.e->SetTextString(s.text, "AA"); },
         {{55, 55, kGreen}, {65, 55, kGreen}}},
        {"text colour",
         [](auto& r, auto& s) { r.e->SetTextColor(s.text, 0, 0, 255, 255); },
         {{55, 55, kBlue}}},
        {"text hidden", [](auto& r, auto& s) { r.e->SetTextVisible(s.text, 0); }, {{55, 55, kRed}}},
        {"button image",
         [](auto& r, auto& s) { r.e->SetVirtualButtonImageUp(1, s.blue); },
         {{80, 80, kBlue}}},
        {"button alpha",
         [](auto& r, auto&) { r.e->SetVirtualButtonAlpha(1, 0); },
         {{80, 80, kRed}}},
        {"clear colour behind a hidden back",
         [](auto& r, auto& s) {
             // The back covers the whole screen, so the new clear colour can be seen only once it
             // is hidden.
             r.e->SetSpriteVisible(s.back, 0);
             r.e->SetClearColor(0, 255, 0);
         },
         {{5, 95, kGreen}, {15, 15, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from a new engine and scene, so the changes do not build up.
        RenderFixture r(100, 100, 100, 100);
        Scene s{};
        s.back = r.e->CreateSprite(r.Image("red.png", 100, 100, kRed));
        r.e->SetSpriteDepth(s.back, 100);
        s.blue = r.Image("blue.png", 10, 10, kBlue);
        s.dot = r.e->CreateSprite(s.blue);
        r.e->SetSpritePosition(s.dot, 10, 10);
        // Cells of 4 x 4 with a clear bottom row, all solid above it but that of "B" (code
        // 66: column 2, row 2), which is clear.
        WritePngOf(r.fixture->bundle / "font.png", 64, 24, [](int x, int y) {
            // Cells start at code 32, sixteen to a row: 66 - 32 = 34 = 2 * 16 + 2, which puts "B"
            // at x 8 to 11 and y 8 to 11.
            const bool b = x >= 8 && x < 12 && y >= 8 && y < 12;
            return b || y % 4 == 3 ? Rgba{0, 0, 0, 0} : kWhite;
        });
        s.text = r.e->CreateText("A");
        r.e->SetTextFontImage(s.text, r.e->LoadImage("font.png"));
        r.e->SetTextSize(s.text, 10);
        r.e->SetTextColor(s.text, 0, 255, 0, 255);
        r.e->SetTextPosition(s.text, 50, 50);
        r.e->AddVirtualButton(1, 80, 80, 10);
        // The first frame draws the whole scene. The second has no change in it, which brings
        // about the state from which each change must still be noticed.
        r.Frame();
        const auto settled = r.Frame();
        EXPECT_PIXEL(settled, 15, 15, kBlue);
        EXPECT_PIXEL(settled, 55, 55, kGreen);
        EXPECT_PIXEL(settled, 80, 80, kWhite);

        c.make(r, s);
        // The second round asks for a frame with nothing new, which must still show the change and
        // not fall back to the older picture.
        for (const char* frame : {"changed", "unchanged after"}) {
            SCOPED_TRACE(frame);
            const auto drawn = r.Frame();
            for (const Expected& e : c.after) {
                EXPECT_PIXEL(drawn, e.x, e.y, e.colour);
            }
        }
    }
}

TEST(SdlRendering, SmallerDepthIsDrawnInFront) {
    RenderFixture r(100, 100, 100, 100);
    const int red = r.e->CreateSprite(r.Image("red.png", 20, 20, kRed));
    const int blue = r.e->CreateSprite(r.Image("blue.png", 20, 20, kBlue));
    // Red covers 0 to 19 and blue 10 to 29 in both directions, so pixel 15, 15 lies in both and
    // shows which is in front.
    r.e->SetSpritePosition(blue, 10, 10);
    r.e->SetSpriteDepth(red, 5);
    r.e->SetSpriteDepth(blue, 10);
    EXPECT_PIXEL(r.Frame(), 15, 15, kRed);
    r.e->SetSpriteDepth(red, 20);
    EXPECT_PIXEL(r.Frame(), 15, 15, kBlue);
    r.e->SetSpriteVisible(blue, 0);
    EXPECT_PIXEL(r.Frame(), 15, 15, kRed);

    // A text at a smaller depth covers a sprite.
    const int text = r.e->CreateText("A");
    // With each cell solid a glyph is a filled block, so a pixel check does not depend on letter
    // shapes. White ink takes on the text colour exactly.
    r.e->SetTextFontImage(text, r.Image("solid.png", 64, 24, kWhite));
    r.e->SetTextSize(text, 30);
    r.e->SetTextColor(text, 0, 0, 255, 255);
    r.e->SetTextDepth(text, 1);
    EXPECT_PIXEL(r.Frame(), 5, 5, kBlue);
    // Depth 30 is behind the red sprite's 20, so the text disappears under it.
    r.e->SetTextDepth(text, 30);
    EXPECT_PIXEL(r.Frame(), 5, 5, kRed);
}

TEST(SdlRendering, TextGlyphsSitAtTheAnchorForEachAlignment) {
    struct Case {
        int alignment;
        int left;  // the drawn text covers [left, left + 20)
    };
    // Two glyphs of 10 are 20 wide. Alignment 0 starts at the anchor 50, 1 centres on it from 50 -
    // 10 = 40, and 2 ends at it from 50 - 20 = 30.
    for (const Case c : {Case{0, 50}, Case{1, 40}, Case{2, 30}}) {
        SCOPED_TRACE(c.alignment);
        RenderFixture r(100, 100, 100, 100);
        // Every cell of this font is solid: 16 x 6 cells of 4 x 4 pixels.
        const int font = r.Image("solid.png", 64, 24, kWhite);
        const int text = r.e->CreateText("AB");
        r.e->SetTextFontImage(text, font);
        r.e->SetTextSize(text, 10);
        r.e->SetTextColor(text, 0, 255, 0, 255);
        r.e->SetTextAlignment(text, c.alignment);
        r.e->SetTextPosition(text, 50, 40);
        const auto frame = r.Frame();
        EXPECT_PIXEL(frame, c.left + 1, 41, (Rgba{0, 255, 0, 255}));
        EXPECT_PIXEL(frame, c.left + 18, 48, (Rgba{0, 255, 0, 255}));
        EXPECT_PIXEL(frame, c.left - 1, 45, kBlack);
        EXPECT_PIXEL(frame, c.left + 21, 45, kBlack);
        EXPECT_PIXEL(frame, c.left + 5, 39, kBlack);
        EXPECT_PIXEL(frame, c.left + 5, 51, kBlack);
    }
}

TEST(SdlRendering, ChangedTextIsDrawnAgainAndZoomedTextLarger) {
    RenderFixture r(100, 100, 100, 100);
    const int text = r.e->CreateText("A");
    r.e->SetTextFontImage(text, r.Image("solid.png", 64, 24, kWhite));
    r.e->SetTextSize(text, 10);
    // One glyph of size 10 covers x from 0 to 9, so 15 stays black until there is a second letter.
    EXPECT_PIXEL(r.Frame(), 15, 5, kBlack);
    r.e->SetTextString(text, "AB");
    EXPECT_PIXEL(r.Frame(), 15, 5, kWhite);
    r.e->SetTextSize(text, 20);
    r.e->SetTextSpacing(text, -5);
    const auto frame = r.Frame();
    EXPECT_PIXEL(frame, 30, 18, kWhite);  // two glyphs 20 wide, 15 apart: [0, 35)
    EXPECT_PIXEL(frame, 36, 18, kBlack);
    EXPECT_PIXEL(frame, 10, 21, kBlack);
}

TEST(SdlRendering, EachByteDrawsItsOwnGridCell) {
    RenderFixture r(100, 100, 100, 100);
    // Cells of 4 x 4; only the cell of "!" (code 33, column 1, row 0) has ink.
    const int font = r.Image("bang.png", 64, 24, kWhite);
    WritePngOf(r.fixture->bundle / "bang.png", 64, 24, [](int x, int y) {
        return x >= 4 && x < 8 && y < 4 ? kWhite : Rgba{0, 0, 0, 0};
    });
    // Lets go of the all-white image loaded under this name, so that the load below brings in the
    // pixels just written.
    r.e->DeleteImage(font);
    const int bang = r.e->LoadImage("bang.png");
    const int text = r.e->CreateText("a!a");
    r.e->SetTextFontImage(text, bang);
    r.e->SetTextSize(text, 10);
    // Each glyph starts 10 + 5 = 15 after the one before, at 0, 15 and 30, and the checks sit in
    // the middle of each. The letter "a" is code 97, column 1 of row 4, a clear cell.
    r.e->SetTextSpacing(text, 5);
    const auto frame = r.Frame();
    EXPECT_PIXEL(frame, 5, 5, kBlack);
    EXPECT_PIXEL(frame, 20, 5, kWhite);  // the second glyph starts at 10 + 5
    EXPECT_PIXEL(frame, 35, 5, kBlack);
}

TEST(SdlRendering, AnimationCellAndMissingImagePlaceholder) {
    RenderFixture r(100, 100, 100, 100);
    WritePngOf(r.fixture->bundle / "strip.png", 20, 10,
               [](int x, int) { return x < 10 ? kRed : kBlue; });
    const int knob = r.e->CreateSprite(r.e->LoadImage("strip.png"));
    r.e->SetSpriteSize(knob, 10, 10);
    // The strip is cut into two cells of 10 by 10. Frames count from 1, so frame 2 is the right
    // half.
    r.e->SetSpriteAnimation(knob, 10, 10, 2);
    EXPECT_PIXEL(r.Frame(), 5, 5, kRed);
    r.e->SetSpriteFrame(knob, 2);
    EXPECT_PIXEL(r.Frame(), 5, 5, kBlue);

    // A missing file still gives an id that a sprite can use, and the sprite shows a magenta
    // placeholder in place of the picture.
    const int missing = r.e->CreateSprite(r.e->LoadImage("missing.png"));
    r.e->SetSpritePosition(missing, 50, 50);
    r.e->SetSpriteSize(missing, 16, 16);
    const auto frame = r.Frame();
    EXPECT_PIXEL(frame, 51, 51, (Rgba{255, 0, 255, 255}));
}

TEST(SdlRendering, VirtualButtonsAreCircularAndOverEverything) {
    RenderFixture r(100, 100, 100, 100);
    const int cover = r.e->CreateSprite(r.Image("red.png", 100, 100, kRed));
    // Even a cover at depth 0 must stay under the button.
    r.e->SetSpriteDepth(cover, 0);
    r.e->AddVirtualButton(1, 50, 50, 40);
    const auto frame = r.Frame();
    EXPECT_PIXEL(frame, 50, 50, kWhite);
    // The button's size of 40 is its diameter. This pixel is 18 off the centre both ways, about
    // 25.5 away and so beyond the radius of 20, yet inside the square from 30 to 70.
    EXPECT_PIXEL(frame, 32, 32, kRed);  // the square's corner is outside the disc

    const int up = r.Image("up.png", 8, 8, kBlue);
    // An image takes the place of the plain white disc.
    r.e->SetVirtualButtonImageUp(1, up);
    EXPECT_PIXEL(r.Frame(), 50, 50, kBlue);
    r.e->SetVirtualButtonVisible(1, 0);
    EXPECT_PIXEL(r.Frame(), 50, 50, kRed);
}

TEST(SdlRendering, EnlargedImageFollowsItsMagnificationFilter) {
    RenderFixture r(100, 100, 100, 100);
    WritePngOf(r.fixture->bundle / "edge.png", 2, 1,
               [](int x, int) { return x == 0 ? kBlack : kWhite; });
    const int image = r.e->LoadImage("edge.png");
    const int s = r.e->CreateSprite(image);
    // Two pixels stretched to 100 make the left one cover 0 to 49, so without smoothing x 45 is
    // fully black.
    r.e->SetSpriteSize(s, 100, 100);
    EXPECT_PIXEL(r.Frame(), 45, 50, kBlack);
    // Smoothing blends between the pixel centres, now at 25 and 75. Position 45 lies about two
    // fifths of the way, so a grey near 100 is expected; the wide limits leave room for rounding.
    r.e->SetImageMagFilter(image, 1);
    const Rgba blended = At(r.Frame(), 45, 50);
    EXPECT_GT(blended.r, 40);
    EXPECT_LT(blended.r, 215);
}

// Stands for a renderer on a real screen and records what the engine asks of it.
struct ScreenProbe final : platform::Renderer {
    // The calls in order, as the test below depends on their sequence and not only on their
    // number.
    std::vector<std::string> calls;

    void DrawFrame(const platform::Scene&) override { calls.push_back("draw"); }
    void Present() override { calls.push_back("present"); }
    void ReleaseImage(int) override {}
    bool ShowsFrames() const override { return true; }
    void SetWaitForRefresh(bool wait) override { calls.push_back(wait ? "wait" : "no wait"); }
};

TEST(FramePacing, FramesWithoutWaitingNeitherWaitNorDrawWhatTheScreenCannotShow) {
    auto screen = std::make_shared<ScreenProbe>();
    EngineFixture f(screen);
    Engine& e = *f.engine;
    e.SetSyncRate(1, 0);  // a paced frame takes a second
    e.Sync();
    // Drops the calls of the setting up and of the first frame, so that the list begins with the
    // switch to not waiting.
    screen->calls.clear();

    const auto begun = std::chrono::steady_clock::now();
    e.SetFramesWithoutWaiting(true);
    // The first of the three is drawn. The other two follow within the same second of the sync
    // rate and are dropped.
    e.Sync();
    e.Sync();  // sooner than the sync rate: not drawn
    e.Sync();
    e.SetFramesWithoutWaiting(false);
    e.Sync();  // not held for the time the frames without waiting took
    // A single paced wait would take a full second, so staying under 900 ms proves that there was
    // none, not even after switching back.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(900));
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"no wait", "draw", "present", "wait", "draw", "present"}));
    // The count goes up for frames that were not drawn as well: 1 before the switch, 3 without
    // waiting and 1 after.
    EXPECT_EQ(e.SyncCount(), 5u);
}

}  // namespace
}  // namespace velmora::testing
