#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/log/Log.h"
#include "platform/sdl/SdlViewsPainter.h"
#include "platform/views/FontFiles.h"
#include "platform/views/ViewTree.h"

namespace velmora::testing {

// A picture in memory that the real views painter draws on through SDL's software
// renderer, read back pixel by pixel. A program that uses it links the SDL backend.
class PaintedSurface {
  public:
    PaintedSurface(int width, int height, float pixelsPerPoint, platform::FontFiles fonts,
                   platform::Log& log)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (renderer_ != nullptr) {
            painter_ = std::make_unique<platform::SdlViewsPainter>(renderer_, pixelsPerPoint,
                                                                   std::move(fonts), log);
        }
    }
    ~PaintedSurface() {
        painter_.reset();
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        SDL_FreeSurface(surface_);
    }
    PaintedSurface(const PaintedSurface&) = delete;
    PaintedSurface& operator=(const PaintedSurface&) = delete;

    // False when SDL could make no surface or renderer (SDL_GetError says why).
    bool Ready() const { return painter_ != nullptr; }

    // Clears to the backdrop colour, then paints the views.
    void Paint(const platform::ViewTree& views, SDL_Color backdrop = {0, 0, 0, 255}) {
        SDL_SetRenderDrawColor(renderer_, backdrop.r, backdrop.g, backdrop.b, backdrop.a);
        SDL_RenderClear(renderer_);
        painter_->Paint(views);
        SDL_RenderPresent(renderer_);
    }

    // A pixel, in the surface's pixels.
    SDL_Color Pixel(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Rect Whole() const { return {0, 0, surface_->w, surface_->h}; }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<platform::SdlViewsPainter> painter_;
};

}  // namespace velmora::testing
