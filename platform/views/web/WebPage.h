#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/VideoFrame.h"
#include "platform/views/web/PixelCanvas.h"
#include "platform/views/web/WebEngine.h"

namespace velmora::platform {

// One loaded page: its text parsed, styled and laid out with litehtml, drawn on a pixel
// canvas; one CSS pixel is one pixel. Nothing in it runs and nothing is fetched here: the
// page names the images it wants, of its image origin only, and is given them.
// Main thread only.
class WebPage {
  public:
    // address: where the page came from, empty for a page loaded from a text; relative
    // addresses resolve against it. imageOrigin: the only origin images may come from,
    // empty for none.
    WebPage(WebEngine& engine, std::string html, std::string address, std::string imageOrigin);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Lays the page out for a viewport of that many pixels.
    void LayOut(int width, int height);
    int Height() const;
    int BodyHeight() const;
    const std::string& BodyMarkup() const;

    // The addresses of images the page shows that may be fetched, each given once.
    std::vector<std::string> TakeImageRequests();
    // The picture of an image; lay the page out again afterwards.
    void SetImage(const std::string& address, std::shared_ptr<const VideoFrame> picture);

    // Draws the page scrolled down by scrollY pixels onto the whole canvas.
    void Draw(PixelCanvas& canvas, int scrollY);

  private:
    class Container;
    std::unique_ptr<Container> container_;
};

}  // namespace velmora::platform
