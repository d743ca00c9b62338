/*
 * Turns finger events into pointer and virtual button state. The OnTouch methods convert each
 * point to virtual units and queue it; UpdateInput later clears the previous pressed and released
 * flags, passes the queue to ApplyTouch in arrival order, and derives each button's down state
 * from the fingers still holding it. Fingers are told apart by their key alone, and both the
 * pointer and the buttons report a press or release only when their set of fingers stops or starts
 * being empty. The getters read the result of the last update, so queued events stay invisible
 * until the next one.
 */
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

// Virtual buttons and pointer input: touches queued by the shell, applied at Sync.

namespace velmora::platform {
namespace {

constexpr int kMaxVirtualButtons = 12;

// The scene is scaled alike on both axes to fit the window's pixels, and centred.
float FitScale(const ViewGeometry& g, const Scene& scene) {
    // The smaller ratio lets the whole scene fit. For 2000 x 1080 pixels and a 1280 x 720 scene
    // the ratios are 1.5625 and 1.5, so 1.5 is used and the spare width becomes side bars.
    return std::min(g.pixelWidth / scene.virtualWidth, g.pixelHeight / scene.virtualHeight);
}

// One axis of a window position: points to virtual units.
float PointsToVirtual(int at, int pixels, float points, float virtualSize, float scale) {
    // Continuing with 2000 pixels, 1000 points, a virtual width of 1280 and scale 1.5: a point is
    // 2 pixels and each bar is (2000 - 1920) / 2 = 40 pixels, so point 500 gives (1000 - 40) / 1.5
    // = 640, the middle. Nothing is clamped: a touch on a bar comes out below 0 or beyond the
    // virtual size.
    const float pixelsPerPoint = pixels / points;
    const float offset = (pixels - virtualSize * scale) / 2;
    return (at * pixelsPerPoint - offset) / scale;
}

}  // namespace

// Virtual buttons.

void Engine::AddVirtualButton(int index, float x, float y, float size) {
    // A second call for an index in use leaves the existing button as it is.
    if (index < 1 || index > kMaxVirtualButtons || scene_.virtualButtons.contains(index)) {
        config_.log->Write("AddVirtualButton: refused index " + std::to_string(index));
        return;
    }
    EngineVirtualButton button;
    button.index = index;
    button.x = x;
    button.y = y;
    button.size = size;
    scene_.virtualButtons.emplace(index, button);
}

int Engine::GetVirtualButtonExists(int index) const {
    return scene_.virtualButtons.contains(index) ? 1 : 0;
}

void Engine::SetVirtualButtonAlpha(int index, int alpha) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonAlpha", index)) {
        button->alpha = std::clamp(alpha, 0, 255);
    }
}

void Engine::SetVirtualButtonImageUp(int index, int imageId) {
    EngineVirtualButton* button = FindButton("SetVirtualButtonImageUp", index);
    // Both images are checked in this order so that an unknown button logs one refusal and the
    // image is not looked up at all.
    if (button != nullptr && (imageId == 0 || FindImage("SetVirtualButtonImageUp", imageId))) {
        button->imageUp = imageId;
    }
}

void Engine::SetVirtualButtonImageDown(int index, int imageId) {
    EngineVirtualButton* button = FindButton("SetVirtualButtonImageDown", index);
    if (button != nullptr && (imageId == 0 || FindImage("SetVirtualButtonImageDown", imageId))) {
        button->imageDown = imageId;
    }
}

void Engine::SetVirtualButtonVisible(int index, int visible) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonVisible", index)) {
        button->visible = visible != 0;
    }
}

void Engine::SetVirtualButtonActive(int index, int active) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonActive", index)) {
        button->active = active != 0;
        // Dropping the input entry forgets the holding fingers and any unread press or release at
        // once, without waiting for the next update. After reactivation, a finger still resting
        // there counts again only when its next event falls inside the button, and that reads as a
        // new press.
        if (!button->active) {
            button->down = false;
            buttonInput_.erase(index);
        }
    }
}

void Engine::SetVirtualButtonPosition(int index, float x, float y) {
    if (EngineVirtualButton* button = FindButton("SetVirtualButtonPosition", index)) {
        // Holders are tested again only when their finger sends an event, so moving a button from
        // under a resting finger does not release it.
        button->x = x;
        button->y = y;
    }
}

int Engine::GetVirtualButtonPressed(int index) const {
    // An entry appears only once a touch has been applied while the button is active; until then
    // the answer is 0, and an unknown index is not logged.
    const auto found = buttonInput_.find(index);
    return found != buttonInput_.end() && found->second.pressed ? 1 : 0;
}

int Engine::GetVirtualButtonReleased(int index) const {
    const auto found = buttonInput_.find(index);
    return found != buttonInput_.end() && found->second.released ? 1 : 0;
}

int Engine::GetVirtualButtonState(int index) const {
    const EngineVirtualButton* button = VirtualButton(index);
    return button != nullptr && button->down ? 1 : 0;
}

// Pointer input.

float Engine::ToVirtualX(int x) const {
    // Conversion happens when the event is queued, so a later change of geometry or resolution
    // does not shift touches already waiting.
    if (!geometry_) {
        return static_cast<float>(x);
    }
    return PointsToVirtual(x, geometry_->pixelWidth, geometry_->pointWidth, scene_.virtualWidth,
                           FitScale(*geometry_, scene_));
}

float Engine::ToVirtualY(int y) const {
    if (!geometry_) {
        return static_cast<float>(y);
    }
    return PointsToVirtual(y, geometry_->pixelHeight, geometry_->pointHeight, scene_.virtualHeight,
                           FitScale(*geometry_, scene_));
}

void Engine::OnTouchBegan(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::began, key, ToVirtualX(x), ToVirtualY(y)});
}

void Engine::OnTouchMoved(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::moved, key, ToVirtualX(x), ToVirtualY(y)});
}

void Engine::OnTouchEnded(std::uintptr_t key, int x, int y) {
    pendingTouches_.push_back({TouchEvent::Kind::ended, key, ToVirtualX(x), ToVirtualY(y)});
}

int Engine::GetPointerState() const {
    return fingers_.empty() ? 0 : 1;
}
int Engine::GetPointerPressed() const {
    return pointerPressed_ ? 1 : 0;
}
int Engine::GetPointerReleased() const {
    return pointerReleased_ ? 1 : 0;
}
float Engine::GetPointerX() const {
    return pointerX_;
}
float Engine::GetPointerY() const {
    return pointerY_;
}

bool Engine::ButtonHolds(const EngineVirtualButton& button, float x, float y) const {
    // The button is a circle: x and y are its centre and size its diameter. With size 100 at (200,
    // 200), the point (250, 200) gives 2500 <= 2500 and still counts as inside.
    const float radius = button.size / 2;
    const float dx = x - button.x;
    const float dy = y - button.y;
    return dx * dx + dy * dy <= radius * radius;
}

void Engine::UpdateInput() {
    // Flags are cleared before the queue is applied, so each press or release can be read from one
    // update to the next.
    pointerPressed_ = false;
    pointerReleased_ = false;
    for (auto& [index, input] : buttonInput_) {
        input.pressed = false;
        input.released = false;
    }
    while (!pendingTouches_.empty()) {
        // ApplyTouch receives a reference into the queue, so the event may be removed only
        // afterwards.
        ApplyTouch(pendingTouches_.front());
        pendingTouches_.pop_front();
    }
    // Runs after the whole queue: a tap that began and ended since the last update leaves pressed
    // and released both set, but down false.
    for (auto& [index, button] : scene_.virtualButtons) {
        const auto input = buttonInput_.find(index);
        button.down = input != buttonInput_.end() && !input->second.holders.empty();
    }
}

void Engine::ApplyTouch(const TouchEvent& event) {
    auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const auto& f) { return f.first == event.key; });
    const bool ending = event.kind == TouchEvent::Kind::ended;
    if (event.kind == TouchEvent::Kind::began) {
        if (finger == fingers_.end()) {
            // Tested before the finger is added, so only the first finger down counts as a pointer
            // press; further fingers join silently.
            if (fingers_.empty()) {
                pointerPressed_ = true;
            }
            fingers_.push_back({event.key, {event.x, event.y}});
        }
    } else if (finger == fingers_.end()) {
        // Returning here keeps a stray event from moving the pointer or pressing a button.
        return;  // moved or ended without a begin
    } else if (ending) {
        fingers_.erase(finger);
        if (fingers_.empty()) {
            pointerReleased_ = true;
        }
    } else {
        finger->second = {event.x, event.y};
    }
    // The pointer follows whichever finger sent the latest event, so with two fingers down it
    // jumps between them.
    pointerX_ = event.x;
    pointerY_ = event.y;

    for (const auto& [index, button] : scene_.virtualButtons) {
        if (!button.active) {
            continue;
        }
        ButtonInput& input = buttonInput_[index];
        auto& holders = input.holders;
        const auto holder = std::find(holders.begin(), holders.end(), event.key);
        // An ended touch is never inside, so lifting a finger frees each active button it held,
        // wherever it lifts. A moved touch is tested like a new one: sliding onto a button presses
        // it and sliding off releases it.
        const bool inside = !ending && ButtonHolds(button, event.x, event.y);
        if (inside && holder == holders.end()) {
            // With two fingers on one button, the second adds no press, and lifting one of them
            // gives no release; only the last to leave does.
            if (holders.empty()) {
                input.pressed = true;
            }
            holders.push_back(event.key);
        } else if (!inside && holder != holders.end()) {
            holders.erase(holder);
            if (holders.empty()) {
                input.released = true;
            }
        }
    }
}

void Engine::SetAccelerometerValues(float, float, float) {}
void Engine::OnMusicFinished() {}

}  // namespace velmora::platform
