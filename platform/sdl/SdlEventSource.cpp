/*
 * Translates SDL's event queue into calls on a DesktopEvents sink. Pump waits for a first event,
 * passes it to Deliver and then empties the queue; Deliver picks the sink call and converts mouse
 * positions through ToPoints. The mouseDown_ flag lives across calls and turns separate button,
 * motion and focus events into one touch with a beginning and an end. RefreshPeriod gives the
 * frame time of the display the window is on.
 */
#include "platform/sdl/SdlEventSource.h"

#include <algorithm>
#include <cstdint>

namespace velmora::platform {

// A wait of 16.2 ms gives 17; a deadline already past gives 0, which makes Pump poll without
// waiting.
int EventWaitMilliseconds(std::chrono::nanoseconds wait) {
    return static_cast<int>(
        std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
}

void SdlEventSource::Pump(DesktopEvents& sink, std::chrono::nanoseconds wait) {
    SDL_Event event;
    const int ms = EventWaitMilliseconds(wait);
    // Only the first event is waited for. The rest of the queue is emptied without blocking, so a
    // burst of events is delivered in one call.
    if (ms > 0 ? SDL_WaitEventTimeout(&event, ms) : SDL_PollEvent(&event)) {
        Deliver(event, sink);
        while (SDL_PollEvent(&event)) {
            Deliver(event, sink);
        }
    }
}

std::chrono::nanoseconds SdlEventSource::RefreshPeriod() const {
    SDL_DisplayMode mode;
    int hz = 60;
    int display = SDL_GetWindowDisplayIndex(window_.Window());
    // A display that cannot be queried, or reports a rate of 0, leaves 60 Hz: a period of
    // 16,666,666 ns.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    return std::chrono::nanoseconds(1'000'000'000LL / hz);
}

Point SdlEventSource::ToPoints(int x, int y) const {
    // Window coordinates over the window's size; the main view spans the whole window.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.Window(), &width, &height);
    const ScreenGeometry& g = window_.Geometry();
    // With a long side of 1000 points and a window 500 wide, x = 250 becomes 500. The lower bound
    // of 1 keeps a zero size from being divided by.
    return {static_cast<float>(x) * static_cast<float>(g.longSide) / std::max(width, 1),
            static_cast<float>(y) * static_cast<float>(g.shortSide) / std::max(height, 1)};
}

void SdlEventSource::Deliver(const SDL_Event& event, DesktopEvents& sink) {
    switch (event.type) {
        case SDL_QUIT:
            sink.Terminate();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A finger the desktop took away counts as lifted. The box goes on:
                    // a window beside the one being typed into is still in use.
                    if (mouseDown_) {
                        mouseDown_ = false;
                        int x = 0;
                        int y = 0;
                        // The focus event carries no position, so the touch ends where SDL last
                        // saw the mouse.
                        SDL_GetMouseState(&x, &y);
                        sink.Touch(TouchPhase::Ended, ToPoints(x, y));
                    }
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    sink.BecomeActive();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    sink.ResignActive();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    sink.Terminate();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // mouseDown_ pairs the phases: a second press adds no Began, and a release after the
            // focus was lost adds no second Ended.
            if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                sink.Touch(TouchPhase::Began, ToPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                sink.Touch(TouchPhase::Moved, ToPoints(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                sink.Touch(TouchPhase::Ended, ToPoints(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            float notches = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives the sink the same sign
            // under either setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            sink.Wheel(ToPoints(x, y), notches);
            break;
        }
        case SDL_TEXTINPUT:
            sink.TextTyped(event.text.text);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                sink.KeyPressed(EditKey::Backspace);
            } else if (event.key.keysym.sym == SDLK_RETURN ||
                       event.key.keysym.sym == SDLK_KP_ENTER) {
                sink.KeyPressed(EditKey::Return);
            } else if (event.key.keysym.sym == SDLK_DELETE) {
                sink.KeyPressed(EditKey::Delete);
            }
            break;
        default:
            break;
    }
}

}  // namespace velmora::platform
