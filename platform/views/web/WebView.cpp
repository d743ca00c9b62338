/*
 * Loads a page from text or over HTTP, shows it through WebPage and keeps the drawn result as a
 * picture for the canvas. Fetches run on threads of their own and come back as tasks on the main
 * loop, where load_ tells whether they still belong to the current load. Layout and drawing wait
 * until needed: a changed size, an arrived image or a scroll marks the state out of date, and the
 * next Draw or query brings it up to date. Sizes and scrolling are kept in pixels and turned to
 * and from points at the edges.
 */
#include "platform/views/web/WebView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "platform/views/web/PixelCanvas.h"
#include "platform/views/web/WebAddress.h"
#include "platform/views/web/WebPage.h"

namespace velmora::platform {
namespace {

constexpr float kWheelStepPoints = 24;
// The most pixels of a page's image, 16 megapixels: 64 MiB decoded, about what one reply
// may hold.
constexpr long kMostImagePixels = 4096L * 4096L;
constexpr std::string_view kScrollToPrefix = "window.scrollTo(0, ";
constexpr std::string_view kScrollToSuffix = ");";

// Fetches on a new detached thread and hands the main-thread task that digest makes of
// the reply to the run loop. The thread owns everything it touches.
void FetchInBackground(const WebServices& services, std::string address,
                       std::function<std::function<void()>(HttpReply)> digest) {
    HttpGet request{std::move(address), services.limits};
    auto loop = services.mainLoop;
    auto http = services.http;
    // digest runs on the fetching thread, so images are decoded there; the task it returns is what
    // the main loop runs.
    auto work = [http, loop, request = std::move(request), digest = std::move(digest)] {
        loop->Post(digest(http->Get(request)));
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        HttpReply refused;
        refused.error = std::string("std::thread: ") + error.what();
        loop->Post(digest(std::move(refused)));
    }
}

// A main-thread task that acts on the web view, if the view is still there when it runs.
template <typename Act>
std::function<void()> OnView(std::weak_ptr<View> self, Act act) {
    // Holding the view weakly lets it go while a fetch is under way; its task then does nothing.
    // The cast holds because callers pass a WebView's own weak_from_this(). The lambda is mutable
    // so that act may move its reply out.
    return [self = std::move(self), act = std::move(act)]() mutable {
        if (auto view = self.lock()) {
            act(static_cast<WebView&>(*view));
        }
    };
}

bool Succeeded(const HttpReply& reply) {
    return reply.completed && reply.status >= 200 && reply.status < 300;
}

}  // namespace

WebView::WebView(Rect frame, WebServices services) : View(frame), services_(std::move(services)) {}

WebView::~WebView() = default;

void WebView::LoadHtml(const std::string& html) {
    // Counting up first makes whatever is still on its way for an earlier load count as old.
    ++load_;
    Show(html, {}, OriginOf(imageOrigin).value_or(""));
}

void WebView::LoadUrl(const std::string& address) {
    const unsigned load = ++load_;
    FetchInBackground(
        services_, address, [self = weak_from_this(), load, address](HttpReply reply) {
            return OnView(self, [load, address, reply = std::move(reply)](WebView& view) mutable {
                view.PageArrived(load, address, std::move(reply));
            });
        });
}

void WebView::PageArrived(unsigned load, const std::string& address, HttpReply reply) {
    if (load != load_) {
        return;
    }
    if (!Succeeded(reply)) {
        services_.engine->Diagnostics().Write(
            "web page " + address + ": " +
            (reply.error.empty() ? "HTTP status " + std::to_string(reply.status) : reply.error));
        page_.reset();
        picture_.reset();
        return;
    }
    // A fetched page may show images of its own origin; the imageOrigin member applies to
    // LoadHtml.
    Show(std::move(reply.body), address, OriginOf(address).value_or(""));
}

void WebView::Show(std::string html, std::string address, std::string origin) {
    page_ = std::make_unique<WebPage>(*services_.engine, std::move(html), std::move(address),
                                      std::move(origin));
    scroll_ = 0;
    // No width is negative, so -1 makes the next LayOut do its work even when the view's size has
    // not changed.
    laidOutWidth_ = -1;
    // Laying the page out is what tells which images it shows.
    LayOut();
    const auto images = page_->TakeImageRequests();
    // Set before any fetch starts. Answers come as tasks on this same thread, so none is counted
    // before this method has returned.
    imagesDue_ = static_cast<int>(images.size());
    const unsigned load = load_;
    std::weak_ptr<View> self = weak_from_this();
    for (const std::string& image : images) {
        FetchInBackground(services_, image, [self, load, image](HttpReply reply) {
            const std::span<const std::uint8_t> bytes(
                reinterpret_cast<const std::uint8_t*>(reply.body.data()), reply.body.size());
            // A failed fetch or an unreadable image still reports, with a null picture, so that
            // the count of images due reaches zero.
            auto picture = Succeeded(reply) ? DecodeImage(bytes, kMostImagePixels) : nullptr;
            return OnView(self, [load, image, picture = std::move(picture)](WebView& view) {
                view.ImageArrived(load, image, picture);
            });
        });
    }
    // Posted and not called, so that didFinishLoad does not run inside LoadHtml, before its caller
    // has the thread back.
    if (imagesDue_ == 0) {
        PostFinished(load);
    }
}

void WebView::ImageArrived(unsigned load, const std::string& address,
                           std::shared_ptr<const VideoFrame> picture) {
    if (load != load_ || !page_) {
        return;
    }
    if (picture) {
        page_->SetImage(address, std::move(picture));
        // Sizes may have changed, but layout waits for the next LayOut, so several images arriving
        // between two draws cost one.
        laidOutWidth_ = -1;
        stale_ = true;
    }
    if (--imagesDue_ == 0) {
        Finished(load);
    }
}

void WebView::PostFinished(unsigned load) {
    services_.mainLoop->Post(
        OnView(weak_from_this(), [load](WebView& view) { view.Finished(load); }));
}

void WebView::Finished(unsigned load) {
    // Checked again because a new load may have begun between the posting of this task and its
    // run.
    if (load == load_ && page_ && didFinishLoad) {
        didFinishLoad(*this);
    }
}

// Rounded to the nearest pixel, halves upward: 101 points at 1.5 pixels per point are 151.5, so
// 152. A negative width counts as zero.
int WebView::PixelWidth() const {
    return std::max(0, static_cast<int>(std::lround(frame.width * services_.pixelsPerPoint)));
}

int WebView::PixelHeight() const {
    return std::max(0, static_cast<int>(std::lround(frame.height * services_.pixelsPerPoint)));
}

// Const so that Draw can call it; the sizes it remembers are mutable, and an unchanged size costs
// nothing.
void WebView::LayOut() const {
    const int width = PixelWidth();
    const int height = PixelHeight();
    if (page_ && (width != laidOutWidth_ || height != laidOutHeight_)) {
        page_->LayOut(width, height);
        laidOutWidth_ = width;
        laidOutHeight_ = height;
        stale_ = true;
    }
}

void WebView::ScrollTo(int pixels) {
    if (!page_) {
        return;
    }
    // Comes first because the limit depends on the page's current height. A page of 1000 pixels in
    // a view of 600 scrolls to 400 at most, a shorter page not at all.
    LayOut();
    pixels = std::clamp(pixels, 0, std::max(0, page_->Height() - PixelHeight()));
    if (pixels != scroll_) {
        scroll_ = pixels;
        stale_ = true;
    }
}

float WebView::ScrollOffset() const {
    return static_cast<float>(scroll_) / services_.pixelsPerPoint;
}

std::string WebView::EvaluateScript(const std::string& script) {
    if (!page_) {
        return {};
    }
    if (script == "document.body.innerHTML") {
        return page_->BodyMarkup();
    }
    if (script == "document.body.offsetHeight;") {
        LayOut();
        // From pixels to points, with the fraction dropped: 301 pixels at 2 per point answer
        // "150".
        return std::to_string(
            static_cast<int>(static_cast<float>(page_->BodyHeight()) / services_.pixelsPerPoint));
    }
    if (script.starts_with(kScrollToPrefix) && script.ends_with(kScrollToSuffix)) {
        const char* first = script.data() + kScrollToPrefix.size();
        const char* last = script.data() + script.size() - kScrollToSuffix.size();
        int points = 0;
        const auto [end, error] = std::from_chars(first, last, points);
        // The whole text between prefix and suffix must be one integer. At 2 pixels per point
        // "120" scrolls to pixel 240, while "12.5" leaves ".5" unread and does nothing.
        if (error == std::errc() && end == last) {
            ScrollTo(static_cast<int>(std::lround(points * services_.pixelsPerPoint)));
        }
    }
    return {};
}

void WebView::TouchBegan(ViewTree&, Point p) {
    dragY_ = p.y;
}

void WebView::TouchMoved(ViewTree&, Point p) {
    // The page follows the finger: moving up by 10 points at 2 pixels per point adds 20 to the
    // scroll. Each move is measured from the one before, so dragY_ is renewed afterwards.
    ScrollTo(scroll_ - static_cast<int>(std::lround((p.y - dragY_) * services_.pixelsPerPoint)));
    dragY_ = p.y;
}

bool WebView::Wheel(float notches) {
    // Positive notches scroll towards the top, 24 points each. The wheel counts as handled even
    // when the page cannot move further.
    ScrollTo(scroll_ -
             static_cast<int>(std::lround(notches * kWheelStepPoints * services_.pixelsPerPoint)));
    return true;
}

void WebView::Draw(Canvas& canvas, Rect rect) const {
    DrawBackground(canvas, rect);
    if (page_) {
        // Must come before stale_ is read, since a new layout sets it.
        LayOut();
        const int width = PixelWidth();
        const int height = PixelHeight();
        if (stale_ || !picture_ || picture_->width != width || picture_->height != height) {
            std::shared_ptr<VideoFrame> target = std::move(spare_);
            // The spare is drawn over only if nobody else holds it; a painter may still be reading
            // the old picture, and then a new frame is made.
            if (!target || target.use_count() != 1) {
                target = std::make_shared<VideoFrame>();
            }
            PixelCanvas pixels(*target, width, height, services_.engine->Faces());
            page_->Draw(pixels, scroll_);
            // Done after the page is drawn, so that the corners are cut from the finished picture.
            pixels.CutCorners(cornerRadius * services_.pixelsPerPoint);
            // The new picture takes its place and the one it replaces becomes the spare for the
            // next redraw.
            spare_ = std::exchange(picture_, std::move(target));
            stale_ = false;
        }
        canvas.DrawVideoFrame(rect, this, picture_);
    }
    DrawBorder(canvas, rect);
}

}  // namespace velmora::platform
