/*
 * Starts SDL audio once and opens a mono 16-bit input device, then undoes both in reverse order on
 * destruction.
 */
#include "platform/sdl/SdlAudioSession.h"

#include <string>

#include "platform/log/Log.h"

namespace velmora::platform {

void SdlAudioSession::Activate() {
    if (initialised_) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Write(std::string("SDL_InitSubSystem(SDL_INIT_AUDIO): ") + SDL_GetError());
        return;
    }
    // Set before the input is tried: a missing input is not looked for again, while a failed SDL
    // start is retried by the next Activate.
    initialised_ = true;
    if (SDL_GetNumAudioDevices(1) == 0) {
        log_.Write("no sound input device");
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // No format changes are allowed, so SDL converts what the device delivers to the wanted
    // format.
    input_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (input_ == 0) {
        log_.Write(std::string("SDL_OpenAudioDevice(input): ") + SDL_GetError());
    }
}

SdlAudioSession::~SdlAudioSession() {
    if (input_ != 0) {
        SDL_CloseAudioDevice(input_);
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace velmora::platform
