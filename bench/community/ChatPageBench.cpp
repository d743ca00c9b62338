/*
 * Measures the chat panel on a page of 50 lines in three cases: loading it anew, laying it out at
 * a changed width, and scrolling it. A shared fixture holds an off-screen surface, a software
 * renderer, the views painter and one web view, so no window is needed. The benchmarks change the
 * panel and then run a frame, which paints the view tree and drains the run loop. The argument of
 * each benchmark is the screen class, which sets the geometry and the panel's frame.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "community/chat/ChatPanel.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "platform/sdl/SdlViewsPainter.h"
#include "platform/types/ScreenGeometry.h"
#include "platform/views/ViewTree.h"
#include "platform/views/web/WebView.h"
#include "server/protocol/Commands.h"
#include "tools/devserver/DevServerState.h"

namespace velmora::bench {
namespace {

// The stand-in server's chat page after 50 lines of a few words each.
std::string FiftyLines() {
    devserver::DevServerState server("");
    std::string page;
    for (int i = 0; i < 50; ++i) {
        // Each reply replaces the one before, so the page returned is the answer to the fiftieth
        // message. Even lines come from one name and odd lines from the other.
        page = server
                   .Handle("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                           protocol::MessaggioChatCommand(
                               "line " + std::to_string(i) + " of the chat, a few words long",
                               i % 2 == 0 ? "Anna" : "Bruno"))
                   .text;
    }
    return page;
}

// The chat panel of a screen class over SDL's software renderer, drawn by the views
// painter as in the window.
struct ChatScreen {
    // The initialisers depend on each other: the views and surface need the geometry, the renderer
    // needs the surface, and the painter needs the renderer and the log. They run in the members'
    // declaration order, which must keep to this chain.
    explicit ChatScreen(int screenClass)
        : geometry(platform::GeometryForScreenClass(screenClass)),
          views(static_cast<float>(geometry.longSide), static_cast<float>(geometry.shortSide)),
          surface(SDL_CreateRGBSurfaceWithFormat(0, geometry.pixelWidth, geometry.pixelHeight, 32,
                                                 SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          painter(std::make_unique<platform::SdlViewsPainter>(
              renderer, geometry.PixelsPerPoint(), platform::FontFiles(VELMORA_BUNDLE_DIR), log)),
          head(ChatHead(screenClass == 568)) {
        platform::WebServices web;
        web.mainLoop = runLoop;
        web.engine = std::make_shared<platform::WebEngine>(
            platform::FontFiles(VELMORA_BUNDLE_DIR), std::make_shared<platform::CapturedLog>());
        web.pixelsPerPoint = geometry.PixelsPerPoint();
        // The panel's place in points, for class 568 or else for the larger screen; the painter
        // scales it by the pixels per point.
        const platform::Rect frame = screenClass == 568 ? platform::Rect{215, 175, 240, 125}
                                                        : platform::Rect{435, 375, 530, 340};
        panel = std::make_shared<platform::WebView>(frame, web);
        panel->borderColour = {85, 85, 85, 255};
        panel->borderWidth = 1;
        panel->cornerRadius = 5;
        views.MainView().AddSubview(panel);
    }
    // The painter must go first because it works with the renderer, and the renderer before the
    // surface it draws on. Without the reset the painter would outlive both, since members are
    // destroyed after this body.
    ~ChatScreen() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    // Paints first and then runs what is waiting on the run loop, so work queued by the painting
    // is part of the measured frame.
    void Frame() {
        painter->Paint(views);
        runLoop->Drain();
    }

    platform::ScreenGeometry geometry;
    platform::ViewTree views;
    platform::CapturedLog log;
    std::shared_ptr<platform::RunLoop> runLoop = std::make_shared<platform::RunLoop>();
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<platform::SdlViewsPainter> painter;
    std::string head;
    std::shared_ptr<platform::WebView> panel;
};

// A new page of 50 lines: parsed, laid out and drawn, as when the chat is reloaded.
void BM_ChatPageOf50LinesLoadedLaidOutAndDrawn(benchmark::State& state) {
    ChatScreen screen(static_cast<int>(state.range(0)));
    // Built before the loop, so the server's work on the 50 messages is not timed.
    const std::string page = screen.head + FiftyLines();
    for (auto _ : state) {
        screen.panel->LoadHtml(page);
        screen.Frame();
    }
}
BENCHMARK(BM_ChatPageOf50LinesLoadedLaidOutAndDrawn)
    ->Arg(568)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond);

// The loaded page laid out again and drawn: the panel a point narrower or wider each time.
void BM_ChatPageOf50LinesLaidOutAndDrawn(benchmark::State& state) {
    ChatScreen screen(static_cast<int>(state.range(0)));
    screen.panel->LoadHtml(screen.head + FiftyLines());
    // One frame before timing, so the first layout and drawing of the page stay out of the
    // measurement.
    screen.Frame();
    const float width = screen.panel->frame.width;
    bool narrow = false;
    for (auto _ : state) {
        // Switching between two widths makes each frame differ from the last without drifting: a
        // panel of 240 points goes 239, 240, 239 and so on.
        narrow = !narrow;
        screen.panel->frame.width = narrow ? width - 1 : width;
        screen.Frame();
    }
}
BENCHMARK(BM_ChatPageOf50LinesLaidOutAndDrawn)->Arg(568)->Arg(1024)->Unit(benchmark::kMicrosecond);

// One frame of a scroll through that page: the panel drawn again one point further.
void BM_ChatScrollFrame(benchmark::State& state) {
    ChatScreen screen(static_cast<int>(state.range(0)));
    screen.panel->LoadHtml(screen.head + FiftyLines());
    screen.Frame();
    // The script's result comes back as text, here the height of the page's body.
    const int end = std::stoi(screen.panel->EvaluateScript("document.body.offsetHeight;"));
    int y = 0;
    for (auto _ : state) {
        // Wraps to the top at the end of the page: with a height of 900, y runs up to 899 and then
        // returns to 0. The max avoids a remainder by zero for an empty page.
        y = (y + 1) % std::max(end, 1);
        screen.panel->EvaluateScript("window.scrollTo(0, " + std::to_string(y) + ");");
        screen.Frame();
    }
}
BENCHMARK(BM_ChatScrollFrame)->Arg(568)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench
