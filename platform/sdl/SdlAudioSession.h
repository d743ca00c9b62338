#pragma once

#include <SDL.h>

#include "platform/audio/AudioSession.h"

namespace velmora::platform {

class Log;

// Opens the default audio output and input with SDL, paused: the box plays and records
// at once. A device that cannot be opened is logged and left out. Main thread only.
class SdlAudioSession final : public AudioSession {
  public:
    explicit SdlAudioSession(Log& log) : log_(log) {}
    ~SdlAudioSession() override;

    void Activate() override;

  private:
    Log& log_;
    bool initialised_ = false;
    SDL_AudioDeviceID output_ = 0;
    SDL_AudioDeviceID input_ = 0;
};

}  // namespace velmora::platform
