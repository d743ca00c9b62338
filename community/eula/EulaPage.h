#pragma once

#include <functional>

#include "core/AppContext.h"
#include "platform/views/ViewTree.h"
#include "platform/views/web/WebView.h"

namespace velmora {

// The user agreement: a web page from the web host over the upper part of the screen,
// above the accept and decline buttons. Main thread only.
class EulaPage {
  public:
    // webViewDidFinishLoad: the controller's delegate call, which the page reports to.
    EulaPage(AppContext& context, platform::ViewTree& views, platform::WebServices web,
             std::function<void(platform::WebView&)> webViewDidFinishLoad);

    // Creates the bordered page behind the other overlays and starts loading it; a page
    // that cannot be loaded leaves it empty.
    void MostraEula();

  private:
    AppContext& context_;
    platform::ViewTree& views_;
    platform::WebServices web_;
    std::function<void(platform::WebView&)> webViewDidFinishLoad_;
};

}  // namespace velmora
