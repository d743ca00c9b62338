#pragma once

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/types/Geometry.h"
#include "platform/views/ViewTree.h"

namespace velmora::platform {

// What the desktop tells the program, in the application's terms. Main thread only.
class DesktopEvents {
  public:
    virtual ~DesktopEvents() = default;

    // The window was hidden or minimised. Losing the keyboard focus is not resigning:
    // the window is still in use.
    virtual void ResignActive() = 0;
    virtual void BecomeActive() = 0;  // the window came on screen, or was restored
    virtual void Terminate() = 0;     // the window was closed, or SIGINT / SIGTERM
    // The mouse as one finger, at p in main-view points (not yet truncated).
    virtual void Touch(TouchPhase phase, Point p) = 0;
    // The mouse wheel at p: notches, positive away from the user.
    virtual void Wheel(Point p, float notches) = 0;
    virtual void TextTyped(std::string_view utf8) = 0;
    virtual void KeyPressed(EditKey key) = 0;
};

// Where the desktop's events come from: the window, or nothing at all (--headless).
// Main thread only.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Hands every event that has arrived to sink, first waiting up to wait for one.
    virtual void Pump(DesktopEvents& sink, std::chrono::nanoseconds wait) = 0;
    // The time between two refreshes of the display the program shows on.
    virtual std::chrono::nanoseconds RefreshPeriod() const = 0;
};

}  // namespace velmora::platform

namespace velmora::platform {

// No window (--headless): nothing happens but time; refreshes at 60 per second.
class NoDesktop final : public EventSource {
  public:
    void Pump(DesktopEvents&, std::chrono::nanoseconds wait) override {
        std::this_thread::sleep_for(wait);
    }
    std::chrono::nanoseconds RefreshPeriod() const override {
        return std::chrono::nanoseconds(1'000'000'000 / 60);
    }
};

}  // namespace velmora::platform
