/*
 * Drives the whole application in a test through a ShellHarness, which calls AppBegin, AppLoop and
 * AppEnd on the shared context. Input goes in as touches on the harness's shell and takes effect
 * only as frames run, while the queries read the engine, the context's tables and the view tree
 * directly. Build the box, call Start, then alternate input, frames and queries.
 */
#include "tests/support/RadioBox.h"

#include <gtest/gtest.h>

#include "app/startup/AppObject.h"
#include "core/ViewTags.h"
#include "platform/types/ScreenGeometry.h"
#include "tests/support/Fixtures.h"
#include "ui/Lookup.h"

namespace velmora::testing {
namespace {

Settings SettingsFor(const RadioBoxOptions& options) {
    Settings settings;
    settings.serverUrl = options.serverUrl;
    settings.webHost = options.webHost;
    settings.screenClass = options.screenClass;
    settings.bundleDir = VELMORA_BUNDLE_DIR;
    settings.opener = options.opener;
    // A box whose server is down waits less for it.
    settings.serverConnectTimeoutMs = 2000;
    return settings;
}

}  // namespace

// The callbacks keep this box's address and use context, which is bound after harness. They may
// therefore run only once construction is over, and the box must stay where it was made.
RadioBox::RadioBox(RadioBoxOptions options)
    : harness({[this] { AppBegin(context); }, [this] { AppLoop(context); },
               [this] { AppEnd(context); }},
              SettingsFor(options), options.media, options.address) {
    if (options.settingsFile) {
        // The data directory comes from the harness, so the file is written after that exists and
        // before Start, where the application begins.
        WriteBytes(harness.dataDir / "velmora.hlv", *options.settingsFile);
    }
}

void RadioBox::Start() {
    harness.Launch();
}

void RadioBox::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        harness.Frame();
    }
}

bool RadioBox::FramesUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
    return harness.FramesUntil(condition, limit);
}

// Takes pixels of the virtual screen and hands the shell points: at 2 pixels per point, (300, 100)
// becomes (150, 50).
void RadioBox::Touch(platform::TouchPhase phase, platform::Point at) {
    const float pixelsPerPoint =
        platform::GeometryForScreenClass(context.settings.screenClass).PixelsPerPoint();
    harness.shell.Touch(phase, {at.x / pixelsPerPoint, at.y / pixelsPerPoint});
}

void RadioBox::MouseDown(platform::Point at) {
    Touch(platform::TouchPhase::Began, at);
}

void RadioBox::MouseMove(platform::Point at) {
    Touch(platform::TouchPhase::Moved, at);
}

void RadioBox::MouseUp(platform::Point at) {
    Touch(platform::TouchPhase::Ended, at);
}

// The first frame's Sync takes the touch, the second's AppLoop acts on it.
void RadioBox::Hold(const std::string& name) {
    MouseDown(CentreOf(name));
    Frames(2);
}

void RadioBox::LetGo(const std::string& name) {
    // The centre is looked up afresh, so the release follows an element that moved while held. One
    // that is gone by now records a test failure.
    MouseUp(CentreOf(name));
    Frames(2);
}

void RadioBox::Click(const std::string& name) {
    Hold(name);
    LetGo(name);
}

// Tries virtual buttons, then touch buttons, then plain sprites, so the first kind that knows the
// name wins.
platform::Point RadioBox::CentreOf(const std::string& name) const {
    if (const int index = VirtualButtonIndexByName(context, name); index != -1) {
        const platform::EngineVirtualButton* button = engine.VirtualButton(index);
        if (button != nullptr) {
            // A virtual button's position is already its centre.
            return {button->x, button->y};
        }
    }
    int sprite = ButtonIdByName(context, name);
    if (sprite == -1) {
        sprite = SpriteIdByName(context, name);
    }
    if (const platform::EngineSprite* found = engine.Sprite(sprite)) {
        // A sprite's position is its corner, so half the drawn size is added: x = 100 with a width
        // of 40 gives 120.
        return {found->x + found->DrawnWidth() / 2, found->y + found->DrawnHeight() / 2};
    }
    // Does not stop the test: the caller goes on with a point off the screen.
    ADD_FAILURE() << "no element named " << name;
    return {-100, -100};
}

// A hidden text still gives its string; Shows tells whether it is visible.
std::string RadioBox::TextOf(const std::string& name) const {
    const platform::EngineText* text = engine.Text(TextIdByName(context, name));
    return text != nullptr ? text->string : std::string();
}

bool RadioBox::Shows(const std::string& name) const {
    const platform::EngineText* text = engine.Text(TextIdByName(context, name));
    return text != nullptr && text->visible;
}

std::string RadioBox::ImageName(int imageId) const {
    for (const ImageEntry& entry : context.ImageTable) {
        if (entry.imageId == imageId) {
            return entry.name;
        }
    }
    return {};
}

// Looks among sprite names only, without the button lookups that CentreOf makes.
std::string RadioBox::SpriteImage(const std::string& name) const {
    const platform::EngineSprite* sprite = engine.Sprite(SpriteIdByName(context, name));
    return sprite != nullptr ? ImageName(sprite->imageId) : std::string();
}

ImagePair RadioBox::ButtonImages(const std::string& name) const {
    const platform::EngineVirtualButton* button =
        engine.VirtualButton(VirtualButtonIndexByName(context, name));
    if (button == nullptr) {
        return {};
    }
    return {ImageName(button->imageUp), ImageName(button->imageDown)};
}

const platform::VideoView* RadioBox::PlayerView() {
    const auto& overlays = harness.shell.views.MainView().Subviews();
    // Only the last subview, the one on top, is considered; a preview there means no player. A
    // view of another type gives null through the cast. The view tree keeps ownership, so the
    // pointer must not outlive the view.
    if (overlays.empty() || overlays.back()->tag == PreviewTag) {
        return nullptr;
    }
    return dynamic_cast<const platform::VideoView*>(overlays.back().get());
}

}  // namespace velmora::testing
