#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "platform/engine/Engine.h"
#include "platform/media/gst/GstMedia.h"
#include "platform/types/Geometry.h"
#include "platform/views/VideoView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/ShellHarness.h"

namespace velmora::testing {

// A virtual button's up and down images.
using ImagePair = std::pair<std::string, std::string>;

struct RadioBoxOptions {
    std::string serverUrl;
    std::string webHost = "http://127.0.0.1:9";
    int screenClass = 1024;
    std::optional<platform::GstMediaOptions> media;
    platform::HardwareAddress address = ShellHarness::kAddress;
    std::string opener = "xdg-open";
    // The settings file found at start-up; none: a first start.
    std::optional<std::vector<std::uint8_t>> settingsFile;
};

// A whole box as the program runs it: AppBegin, AppLoop and AppEnd over the real
// controller, the generated bundle and the real HTTP client, frames driven one at a
// time and clicked with the mouse at the places of the panel's elements.
class RadioBox {
  public:
    explicit RadioBox(RadioBoxOptions options);

    // The controller wakes and launching finishes: AppBegin.
    void Start();
    void Frames(int count = 1);
    // Frames until the condition holds; false when the time runs out first.
    bool FramesUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));

    // The mouse, at a point of the virtual screen; each is taken by the next frame.
    void MouseDown(platform::Point at);
    void MouseMove(platform::Point at);
    void MouseUp(platform::Point at);
    // Down and up on the element of that name (a virtual or touch button, by its centre),
    // with the frames after each that the box needs to act on them.
    void Click(const std::string& name);
    void Hold(const std::string& name);
    void LetGo(const std::string& name);
    platform::Point CentreOf(const std::string& name) const;

    // A text by name; the empty text and invisible when there is none.
    std::string TextOf(const std::string& name) const;
    bool Shows(const std::string& name) const;
    // The image a sprite shows, or a virtual button's up and down images, by name.
    std::string SpriteImage(const std::string& name) const;
    ImagePair ButtonImages(const std::string& name) const;
    std::string ImageName(int imageId) const;
    // The playing movie's view: the top overlay while a message plays; none otherwise.
    const platform::VideoView* PlayerView();

    testing::ShellHarness harness;
    AppContext& context = harness.context;
    platform::Engine& engine = *harness.engine;

  private:
    void Touch(platform::TouchPhase phase, platform::Point at);
};

}  // namespace velmora::testing
