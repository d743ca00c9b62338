#pragma once

#include <SDL.h>

#include "platform/audio/AudioSession.h"

namespace velmora::platform {

class Log;

// Holds SDL's audio for the box and opens the default input, paused, beside the output
// the engine plays its sounds on (SdlAudio, the one output): the box plays and records at
// once. No input device, or one that cannot be opened, is logged and left out. Main thread
// only.
class SdlAudioSession final : public AudioSession {
  public:
    explicit SdlAudioSession(Log& log) : log_(log) {}
    ~SdlAudioSession() override;

    void Activate() override;

  private:
    Log& log_;
    bool initialised_ = false;
    SDL_AudioDeviceID input_ = 0;
};

}  // namespace velmora::platform
