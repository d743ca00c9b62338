#pragma once

#include <SDL.h>

#include <memory>

#include "platform/types/ScreenGeometry.h"

namespace velmora::platform {

class Log;

// The desktop window that is the main view, with its SDL_Renderer: accelerated with vsync
// where the machine has it, the software renderer otherwise. Its pixels are the engine's
// virtual resolution. Main thread only.
class SdlWindow {
  public:
    // Null, with the failing call logged, when no window can be opened.
    static std::unique_ptr<SdlWindow> Open(const ScreenGeometry& geometry, Log& log);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    const ScreenGeometry& Geometry() const { return geometry_; }
    // Presenting waits for the display's refresh.
    bool PacedByVsync() const { return vsync_; }

  private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, ScreenGeometry geometry, bool vsync)
        : window_(window), renderer_(renderer), geometry_(geometry), vsync_(vsync) {}

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ScreenGeometry geometry_;
    bool vsync_;
};

}  // namespace velmora::platform
