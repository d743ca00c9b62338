#pragma once

#include <SDL.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/curl/CurlHttpClient.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "platform/views/ViewTree.h"
#include "platform/views/web/WebView.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PaintedSurface.h"

namespace velmora::testing {

// A screen drawn into memory by the real views painter on SDL's software renderer, with
// web views on the real engine, HTTP client and run loop.
class WebScreen {
  public:
    WebScreen(int longSide, int shortSide, float pixelsPerPoint)
        : views(static_cast<float>(longSide), static_cast<float>(shortSide)),
          scale_(pixelsPerPoint),
          painted_(static_cast<int>(longSide * pixelsPerPoint),
                   static_cast<int>(shortSide * pixelsPerPoint), pixelsPerPoint,
                   platform::FontFiles(VELMORA_BUNDLE_DIR), *log) {
        engine =
            std::make_shared<platform::WebEngine>(platform::FontFiles(VELMORA_BUNDLE_DIR), log);
    }
    ~WebScreen() { runLoop->Shutdown(); }

    platform::WebServices Services(long timeoutMs = 5000) const {
        platform::HttpLimits limits;
        limits.connectTimeoutMs = timeoutMs;
        limits.totalTimeoutMs = timeoutMs;
        return {http, limits, runLoop, engine, scale_};
    }

    std::shared_ptr<platform::WebView> AddWebView(platform::Rect frame) {
        auto view = std::make_shared<platform::WebView>(frame, Services());
        views.MainView().AddSubview(view);
        return view;
    }

    // Clears to the backdrop colour, then paints the views.
    void Frame(SDL_Color backdrop = {255, 0, 255, 255}) { painted_.Paint(views, backdrop); }

    // Runs the hand-overs until done says so or the time is up; done's last answer.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            runLoop->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        runLoop->Drain();
        return done();
    }

    // A pixel, in screen pixels.
    SDL_Color Pixel(int x, int y) const { return painted_.Pixel(x, y); }

    // The rows and columns (screen pixels) of the area whose pixels satisfy wanted.
    struct Extent {
        int left = 1 << 30;
        int top = 1 << 30;
        int right = -1;
        int bottom = -1;
        bool Found() const { return right >= 0; }
    };
    Extent Where(const std::function<bool(SDL_Color)>& wanted, SDL_Rect area) const {
        Extent e;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                if (wanted(Pixel(x, y))) {
                    e.left = std::min(e.left, x);
                    e.top = std::min(e.top, y);
                    e.right = std::max(e.right, x);
                    e.bottom = std::max(e.bottom, y);
                }
            }
        }
        return e;
    }
    SDL_Rect Whole() const { return painted_.Whole(); }

    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    std::shared_ptr<platform::RunLoop> runLoop = std::make_shared<platform::RunLoop>();
    std::shared_ptr<platform::HttpClient> http = std::make_shared<platform::CurlHttpClient>();
    std::shared_ptr<platform::WebEngine> engine;
    platform::ViewTree views;

  private:
    float scale_;
    PaintedSurface painted_;
};

// Pages and images on a free loopback port; remembers every path asked for.
class PageServer {
  public:
    PageServer() {
        server_.http.set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response&) {
                std::lock_guard lock(mutex_);
                paths_.push_back(request.path);
                return httplib::Server::HandlerResponse::Unhandled;
            });
    }
    void Serve(const std::string& path, std::string body, std::string type) {
        server_.http.Get(path, [body = std::move(body), type = std::move(type)](
                                   const httplib::Request&, httplib::Response& response) {
            response.set_content(body, type);
        });
    }
    void Start() { server_.Start(); }
    std::string Origin() const { return server_.Origin(); }
    int Port() const { return server_.Port(); }
    std::vector<std::string> Paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    LoopbackHttpServer server_;  // last: it stops before what its routes use goes
};

}  // namespace velmora::testing
