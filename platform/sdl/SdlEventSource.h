#pragma once

#include <chrono>

#include "platform/sdl/SdlWindow.h"
#include "platform/views/DesktopEvents.h"

namespace velmora::platform {

// SDL waits for events in whole milliseconds. A wait is rounded up: rounded down, the last
// millisecond before a refresh would be spent polling without waiting.
int EventWaitMilliseconds(std::chrono::nanoseconds wait);

// The window's events in the application's terms: shown or restored, hidden or
// minimised, closed; the left mouse button as one finger, in main-view points; typed text,
// backspace and return for the editing text field; delete for whichever view takes it.
// Main thread only.
class SdlEventSource final : public EventSource {
  public:
    explicit SdlEventSource(const SdlWindow& window) : window_(window) {}

    void Pump(DesktopEvents& sink, std::chrono::nanoseconds wait) override;
    std::chrono::nanoseconds RefreshPeriod() const override;

  private:
    void Deliver(const SDL_Event& event, DesktopEvents& sink);
    Point ToPoints(int x, int y) const;

    const SdlWindow& window_;
    bool mouseDown_ = false;
};

}  // namespace velmora::platform
