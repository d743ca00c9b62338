/*
 * Lays a bordered web view over the main view and points it at the agreement page on the web host.
 * The frame is worked out from the screen size and rounded to whole points before the view is
 * made.
 */
#include "community/eula/EulaPage.h"

#include <cmath>
#include <memory>
#include <utility>

#include "core/ViewTags.h"
#include "platform/types/ScreenClass.h"

namespace velmora {
namespace {

// Appended to webHost as it is, so the leading slash is what separates the two.
constexpr const char* kEulaPath = "/EuLeS/velmora_eula.html";

// Whole points: the origin rounded down, the far edges up.
platform::Rect Integral(platform::Rect r) {
    const float left = std::floor(r.x);
    const float top = std::floor(r.y);
    // The size is taken from the rounded edges, so nothing is cut off: x 16.5 with width 100.2
    // ends at 116.7, giving left 16 and width 101.
    return {left, top, std::ceil(r.x + r.width) - left, std::ceil(r.y + r.height) - top};
}

}  // namespace

EulaPage::EulaPage(AppContext& context, platform::ViewTree& views, platform::WebServices web,
                   std::function<void(platform::WebView&)> webViewDidFinishLoad)
    : context_(context),
      views_(views),
      web_(std::move(web)),
      webViewDidFinishLoad_(std::move(webViewDidFinishLoad)) {}

void EulaPage::MostraEula() {
    const auto screenLong = static_cast<float>(context_.AppState.screenLong);
    const auto screenShort = static_cast<float>(context_.AppState.screenShort);
    // Taken off the height while the page starts at 32, so 64 leaves 32 points free below it and
    // 128 leaves 96.
    const float bottomMargin =
        platform::ByScreenClass(context_.AppState.screenLong, 64.0f, 64.0f, 128.0f);
    auto page = std::make_shared<platform::WebView>(
        Integral({16, 32, screenLong - 32, screenShort - bottomMargin}), web_);
    page->borderColour = {255, 0, 0, 255};
    page->borderWidth = 3;
    page->cornerRadius = 5;
    page->tag = EulaViewTag;
    page->didFinishLoad = webViewDidFinishLoad_;
    page->LoadUrl(context_.settings.webHost + kEulaPath);
    views_.MainView().InsertSubview(std::move(page), 1);
}

}  // namespace velmora
