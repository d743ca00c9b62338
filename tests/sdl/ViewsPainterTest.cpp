/*
 * Draws view trees through SDL's software renderer into memory and checks the result by reading
 * pixels, from stretched pictures and transparency to alerts, rounded corners and clips. The
 * fixture's tests add views, call Frame and then sample; positions in views are points, samples
 * are pixels, hence the factor 2 throughout. The alert layout test works differently: it measures
 * with the real painter but paints onto a recording canvas, so that it can read the broken text
 * and its box.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdl/SdlViewsPainter.h"
#include "platform/views/VideoView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/PaintedSurface.h"
#include "tests/support/RecordingCanvas.h"

namespace velmora::platform {
namespace {

// A 568-point screen drawn into memory at 2 pixels per point with SDL's software renderer.
class PaintedScreen : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(painted.Ready()) << SDL_GetError(); }

    void Frame() { painted.Paint(views); }

    SDL_Color Pixel(int x, int y) const { return painted.Pixel(x, y); }

    // Counts the distinct colours in a pixel area, packed as 0xRRGGBB with alpha left out. A flat
    // area gives 1; smoothed glyph edges add shades between text and ground, so a higher count
    // shows that text was drawn.
    std::size_t Colours(SDL_Rect area) const {
        std::set<std::uint32_t> seen;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                SDL_Color c = Pixel(x, y);
                seen.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
            }
        }
        return seen.size();
    }

    // painted is constructed from log, so log has to be declared first.
    CapturedLog log;
    testing::PaintedSurface painted{1136, 640, 2.0f, FontFiles(""), log};
    ViewTree views{568, 320};
};

TEST_F(PaintedScreen, VideoPicturesAreStretchedOverTheViewInPixels) {
    auto video = std::make_shared<VideoView>(Rect{39, 22, 151, 136});
    views.MainView().AddSubview(video);
    video->SetFrame(VideoFrame{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
    Frame();
    // The samples lie 10 pixels in from opposite corners, at (88, 54) and (370, 306), well away
    // from the middle where red and blue may blend.
    SDL_Color left = Pixel(2 * 39 + 10, 2 * 22 + 10);
    SDL_Color right = Pixel(2 * (39 + 151) - 10, 2 * (22 + 136) - 10);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right.b, 255);
    EXPECT_EQ(Pixel(2 * 39 - 2, 2 * 22 + 10).r, 0) << "nothing is drawn outside the view";

    video->SetFrame(VideoFrame{1, 1, {0, 255, 0, 255}});
    Frame();
    EXPECT_EQ(Pixel(2 * 39 + 10, 2 * 22 + 10).g, 255) << "a new picture replaces the old";
}

TEST_F(PaintedScreen, ClearPartsOfAPictureLeaveWhatIsUnderIt) {
    auto backdrop = std::make_shared<View>(Rect{0, 0, 568, 320});
    backdrop->backgroundColour = Colour::White();
    views.MainView().AddSubview(backdrop);
    // 4 x 2 picture pixels over 160 x 80 screen pixels: 40 x 40 each.
    auto video = std::make_shared<VideoView>(Rect{40, 20, 80, 40});
    views.MainView().AddSubview(video);
    VideoFrame picture{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
    // With 4 bytes a pixel this is (4 + 2) * 4 = 24, so bytes 26 and 27, blue and alpha, are set
    // while red and green stay 0.
    const std::size_t inked = (1 * 4 + 2) * 4;  // column 2, row 1
    picture.rgba[inked + 2] = 255;
    picture.rgba[inked + 3] = 255;
    video->SetFrame(picture);
    Frame();
    // The view starts at pixel (80, 40), so the inked pixel covers x 160 to 200 and y 80 to 120,
    // and (180, 100) is its centre. The samples around it are 2 pixels outside; white has red 255
    // and the ink has none, so smoothing across the edge would show as a lower red.
    const SDL_Color blue = Pixel(80 + 2 * 40 + 20, 40 + 40 + 20);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);
    EXPECT_EQ(Pixel(80 + 2 * 40 - 2, 40 + 40 + 20).r, 255) << "left of the inked pixel";
    EXPECT_EQ(Pixel(80 + 3 * 40 + 2, 40 + 40 + 20).r, 255) << "right of it";
    EXPECT_EQ(Pixel(80 + 2 * 40 + 20, 40 + 40 - 2).r, 255) << "above it";

    video->SetFrame(VideoFrame{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)});
    Frame();
    EXPECT_EQ(Pixel(80 + 2 * 40 + 20, 40 + 40 + 20).r, 255) << "a clear picture shows nothing";
}

TEST_F(PaintedScreen, AnAlertIsDrawnWithItsTextsOverADimmedScreen) {
    auto backdrop = std::make_shared<View>(Rect{0, 0, 568, 320});
    backdrop->backgroundColour = Colour::White();
    views.MainView().AddSubview(backdrop);
    auto alert = std::make_shared<AlertView>("Velmora", "Press Private to enter the password",
                                             std::string("OK"), std::vector<std::string>{});
    views.ShowAlert(alert);
    Frame();

    // Between the two bounds the white backdrop is darkened but not blacked out.
    SDL_Color outside = Pixel(4, 4);
    EXPECT_LT(outside.r, 255);
    EXPECT_GT(outside.r, 0);
    Rect title = alert->frame;
    SDL_Rect titleArea{static_cast<int>(title.x * 2), static_cast<int>(title.y * 2 + 24),
                       static_cast<int>(title.width * 2), 40};
    EXPECT_GT(Colours(titleArea), 4u) << "the title is set in anti-aliased type";
    // ButtonRect is relative to the alert, so the alert's origin is added to reach screen points.
    // Four pixels are cut off at top and bottom to keep the button's upper and lower edges out of
    // the count.
    Rect ok = alert->ButtonRect(0).Offset(title.x, title.y);
    SDL_Rect okArea{static_cast<int>(ok.x * 2), static_cast<int>(ok.y * 2) + 4,
                    static_cast<int>(ok.width * 2), static_cast<int>(ok.height * 2) - 8};
    EXPECT_GT(Colours(okArea), 4u);
    EXPECT_FALSE(log.Contains("TTF_OpenFont"));
}

// A view that draws whatever the test asks of the canvas.
class Sketch final : public View {
  public:
    Sketch(Rect frame, std::function<void(Canvas&, Rect)> draw) : View(frame), draw_(draw) {}
    void Draw(Canvas& canvas, Rect rect) const override { draw_(canvas, rect); }

  private:
    std::function<void(Canvas&, Rect)> draw_;
};

TEST_F(PaintedScreen, ImagesKeepTheirRoundedCornersAndClipsHoldEveryDrawing) {
    auto green = std::make_shared<const VideoFrame>(VideoFrame{
        2, 2,
        std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}});
    // The lambda holds green by reference, so this sketch may only be painted while the test body
    // runs.
    views.MainView().AddSubview(
        std::make_shared<Sketch>(Rect{0, 0, 568, 320}, [&](Canvas& c, Rect) {
            c.DrawImage({10, 10, 40, 40}, green.get(), green, 10);
            // The two clips overlap in 120..150 across and 100..150 down, so the red fill must
            // stay there. After the first PopClip the text is held by the outer clip alone,
            // 100..150 each way.
            c.PushClip({100, 100, 50, 50});
            c.PushClip({120, 0, 400, 400});  // within the outer clip only
            c.FillRect({0, 0, 568, 320}, {255, 0, 0, 255}, 0);
            c.PopClip();
            c.DrawText({100, 100, 300, 50}, "clipped", 20, Colour::White(), TextAlign::Left,
                       VerticalAlign::Top, {});
            c.PopClip();
        }));
    Frame();
    EXPECT_EQ(Pixel(2 * 30, 2 * 30).g, 255);
    // Pixel (21, 21) is about point (10.5, 10.5). The corner's arc is centred on (20, 20) with
    // radius 10, and a distance of about 13.4 puts the pixel outside it.
    EXPECT_EQ(Pixel(2 * 10 + 1, 2 * 10 + 1).g, 0) << "the corner lies outside the rounding";
    EXPECT_EQ(Pixel(2 * 130, 2 * 130).r, 255);
    EXPECT_EQ(Pixel(2 * 110, 2 * 130).r, 0) << "left of the inner clip";
    EXPECT_EQ(Pixel(2 * 160, 2 * 130).r, 0) << "right of the outer clip";
    EXPECT_EQ(Colours({2 * 150, 2 * 100, 2 * 150, 100}), 1u) << "text stops at the clip";
    // This part lies left of the inner clip, so no red reaches it and the shades come from the
    // text.
    EXPECT_GT(Colours({2 * 100, 2 * 100, 2 * 20, 100}), 2u);
}

// On both screens a message wider than the alert is broken between its words, and the
// alert grows to hold every line in the painter's own type.
TEST(AlertLayout, ALongMessageIsBrokenBetweenWordsAndTheAlertHoldsEveryLine) {
    const std::string message = "Couldn't find a video and audio capture device.";
    struct Screen {
        float width;
        float height;
        float pixelsPerPoint;
    };
    for (const Screen& screen : {Screen{568, 320, 2}, Screen{1024, 768, 1}}) {
        SCOPED_TRACE(screen.width);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(screen.width * screen.pixelsPerPoint),
            static_cast<int>(screen.height * screen.pixelsPerPoint), 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        CapturedLog log;
        {
            // The inner block ends the painter and the views that share it before the renderer is
            // destroyed below.
            auto painter = std::make_shared<SdlViewsPainter>(renderer, screen.pixelsPerPoint,
                                                             FontFiles(""), log);
            ViewTree views(screen.width, screen.height);
            // Set before the alert is shown, so that its lines are measured with the painter's
            // type.
            views.SetTextMetrics(painter);
            auto alert = std::make_shared<AlertView>("Velmora", message, std::string("OK"),
                                                     std::vector<std::string>{});
            views.ShowAlert(alert);
            // Records the drawn texts with their boxes instead of painting them, which lets the
            // test read the line breaks the layout put in.
            testing::RecordingCanvas canvas;
            views.Paint(canvas);

            const testing::RecordingCanvas::Text* drawn = nullptr;
            for (const auto& text : canvas.texts) {
                if (text.utf8.find("Couldn't") != std::string::npos) {
                    drawn = &text;
                }
            }
            ASSERT_NE(drawn, nullptr);
            std::vector<std::string> lines;
            std::string joined;
            std::size_t from = 0;
            for (std::size_t at; (at = drawn->utf8.find('\n', from)) != std::string::npos;
                 from = at + 1) {
                lines.push_back(drawn->utf8.substr(from, at - from));
            }
            lines.push_back(drawn->utf8.substr(from));
            for (const std::string& line : lines) {
                EXPECT_LE(painter->LineWidth(line, drawn->fontSize), drawn->box.width) << line;
                // Lines are joined by one space, so a break inside a word leaves an extra space
                // and the comparison with message fails.
                joined += (joined.empty() ? "" : " ") + line;
            }
            EXPECT_GT(lines.size(), 1u);
            EXPECT_EQ(joined, message) << "broken inside a word";
            EXPECT_GE(drawn->box.height,
                      painter->LineHeight(drawn->fontSize) * static_cast<float>(lines.size()));
            const Rect frame = alert->frame;
            EXPECT_GE(drawn->box.x, frame.x);
            EXPECT_LE(drawn->box.x + drawn->box.width, frame.x + frame.width);
            // The text box is in screen coordinates and ButtonRect in the alert's own, hence the
            // added frame.y.
            EXPECT_LE(drawn->box.y + drawn->box.height, alert->ButtonRect(0).y + frame.y);
            EXPECT_GE(frame.x, 0);
            EXPECT_LE(frame.y + frame.height, screen.height);
            EXPECT_FALSE(log.Contains("TTF_OpenFont")) << "measured without the font";
        }
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
}  // namespace velmora::platform
