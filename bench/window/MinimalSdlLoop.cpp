// A window of the box's size presenting one full picture every display refresh, waiting
// for events in between the way the box's main loop does; nothing else. Runs until closed
// or until SIGTERM. Arguments: the picture, the window's width and height.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace {

// The type a signal handler may write; the loop tests it on each pass.
volatile std::sig_atomic_t stopAsked = 0;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { stopAsked = 1; });
    // Set before SDL_Init, so SDL leaves SIGTERM to the handler above rather than turning it into
    // a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Velmora minimal loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::atoi(argv[2]), std::atoi(argv[3]), SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    SDL_Texture* picture = IMG_LoadTexture(renderer, argv[1]);
    if (window == nullptr || renderer == nullptr || picture == nullptr) {
        return 1;
    }
    SDL_DisplayMode mode;
    int hz = 60;
    // A refresh rate of 0 means unknown, and 60 stays.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / hz);
    auto next = Clock::now();
    for (bool open = true; open && !stopAsked;) {
        // Rounded up, so that 0.3 ms left waits 1 ms instead of polling in a busy loop until the
        // frame is due.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
        SDL_Event event;
        if (wait.count() > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait.count()))
                             : SDL_PollEvent(&event)) {
            // Empties the queue before drawing; once a quit event is seen, open stays false.
            do {
                open = open && event.type != SDL_QUIT;
            } while (SDL_PollEvent(&event));
        }
        if (Clock::now() >= next) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            next += period;
            // After a long stall the schedule restarts from now instead of presenting a burst of
            // late frames: with a 16.7 ms period and a frame 50 ms late, next would still lie 33
            // ms in the past.
            if (next < Clock::now()) {
                next = Clock::now() + period;
            }
        }
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
