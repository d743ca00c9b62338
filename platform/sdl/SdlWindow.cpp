/*
 * Opens the desktop window in steps, each depending on the last: video subsystem, hidden window,
 * renderer, first black frame, show. A step that fails logs SDL's error and undoes the earlier
 * ones in reverse, so a caller gets either a complete SdlWindow or null. The finished object owns
 * all three, and its destructor releases them in the same reverse order.
 */
#include "platform/sdl/SdlWindow.h"

#include <string>

#include "platform/log/Log.h"

namespace velmora::platform {

std::unique_ptr<SdlWindow> SdlWindow::Open(const ScreenGeometry& geometry, Log& log) {
    // SIGINT and SIGTERM are the program's to handle, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.Write(std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): ") + SDL_GetError());
        return nullptr;
    }
    // Hidden until it has its renderer, which can make the window anew: the window the
    // desktop shows is the one the program keeps.
    SDL_Window* window =
        SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         geometry.pixelWidth, geometry.pixelHeight, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        log.Write(std::string("SDL_CreateWindow: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    bool vsync = true;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        log.Write(std::string("SDL_CreateRenderer(accelerated): ") + SDL_GetError() +
                  "; using the software renderer");
        vsync = false;
        // The software renderer is asked for without vsync, so the flag drops and callers must
        // pace their own frames.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        log.Write(std::string("SDL_CreateRenderer(software): ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // Asking for vsync does not guarantee it, so the created renderer's flags decide. If they
        // cannot be read, the requested value stands.
        vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Presented before the window is shown, so that it starts from a cleared frame.
    SDL_RenderPresent(renderer);
    SDL_ShowWindow(window);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, geometry, vsync));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace velmora::platform
