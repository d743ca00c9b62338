#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/HttpClient.h"
#include "platform/views/View.h"
#include "platform/views/web/WebEngine.h"

namespace velmora::platform {

class RunLoop;
class WebPage;
struct VideoFrame;

// What a web view needs besides its frame.
struct WebServices {
    std::shared_ptr<HttpClient> http = std::make_shared<NullHttpClient>();  // pages and images
    HttpLimits limits;
    std::shared_ptr<RunLoop> mainLoop;  // where fetched pages are laid out
    std::shared_ptr<WebEngine> engine;
    float pixelsPerPoint = 1;  // a CSS pixel is one pixel of the screen
};

// A view showing one web page, laid out with litehtml: loaded from a text or fetched
// from an address (off the main thread; laid out on it). Nothing in a page runs, no link
// is followed and nothing else is fetched but the page's images from its image origin.
// The page scrolls with a drag or the wheel, is clipped to the view's rounded corners
// and lies on the view's background, clear by default; the border is drawn over it.
// Made with std::make_shared, like every view. Main thread only.
class WebView final : public View {
  public:
    WebView(Rect frame, WebServices services);
    ~WebView() override;

    // Shows the page at once; it has no address, so only images named by absolute
    // addresses of imageOrigin are fetched.
    void LoadHtml(const std::string& html);
    // Fetches the page; the view keeps what it shows until the page arrives, and is left
    // empty when it cannot be fetched.
    void LoadUrl(const std::string& address);
    // Answers the few scripts the box asks: "document.body.innerHTML" (the body's markup
    // as loaded), "document.body.offsetHeight;" (the body's laid-out height in points),
    // "window.scrollTo(0, N);" (scrolls to N points). Any other script, or any script
    // while no page is shown, answers the empty text.
    std::string EvaluateScript(const std::string& script);

    // The delegate: once after each load, when the page and its images are in.
    std::function<void(WebView&)> didFinishLoad;
    // Where the images of a page loaded from a text may come from: an origin such as
    // "http://127.0.0.1:8080"; empty for nowhere.
    std::string imageOrigin;

    bool ShowsPage() const { return page_ != nullptr; }
    // In points, from the top of the page.
    float ScrollOffset() const;

    bool TakesTouches() const override { return true; }
    void TouchBegan(ViewTree& tree, Point p) override;
    void TouchMoved(ViewTree& tree, Point p) override;
    bool Wheel(float notches) override;
    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    void Show(std::string html, std::string address, std::string origin);
    void PageArrived(unsigned load, const std::string& address, HttpReply reply);
    void ImageArrived(unsigned load, const std::string& address,
                      std::shared_ptr<const VideoFrame> picture);
    void Finished(unsigned load);
    void PostFinished(unsigned load);
    void LayOut() const;
    void ScrollTo(int pixels);
    int PixelWidth() const;
    int PixelHeight() const;

    WebServices services_;
    std::unique_ptr<WebPage> page_;
    unsigned load_ = 0;  // counts loads; what arrives for an older one is dropped
    int imagesDue_ = 0;
    int scroll_ = 0;  // pixels
    float dragY_ = 0;
    mutable int laidOutWidth_ = -1;
    mutable int laidOutHeight_ = -1;
    mutable bool stale_ = true;
    // The page as last drawn, and the picture drawn before it, reused once no painter
    // holds it any more.
    mutable std::shared_ptr<VideoFrame> picture_;
    mutable std::shared_ptr<VideoFrame> spare_;
};

}  // namespace velmora::platform
