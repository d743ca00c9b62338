#pragma once

#include <SDL.h>

#include "platform/engine/Renderer.h"

namespace velmora::platform {

// Shows the scene's clear colour and whatever the overlay painter draws over it, on the
// window's renderer. Main thread only.
class SdlClearRenderer final : public Renderer {
  public:
    explicit SdlClearRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

    void DrawFrame(const Scene& scene) override {
        SDL_SetRenderDrawColor(renderer_, scene.clearRed, scene.clearGreen, scene.clearBlue, 255);
        SDL_RenderClear(renderer_);
    }
    void Present() override { SDL_RenderPresent(renderer_); }
    void ReleaseImage(int) override {}
    bool ShowsFrames() const override { return true; }

  private:
    SDL_Renderer* renderer_;
};

}  // namespace velmora::platform
