#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/engine/Audio.h"

namespace velmora::platform {

class Log;

// Plays sounds on SDL2's default output device, mixing every instance in SDL's audio
// callback. Main-thread calls and the callback share the instance list under SDL's
// device lock.
class SdlAudio final : public Audio {
  public:
    // The default output device, opened once, or, when there is none, a NullAudio (silent,
    // counted) with a log line saying why; SDL's audio then stays initialised until SDL_Quit.
    static std::shared_ptr<Audio> Open(std::shared_ptr<Log> log);

    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Any WAVE file SDL reads, converted to the mixing format.
    std::shared_ptr<const Wave> Decode(std::span<const std::uint8_t> bytes) override;
    void Play(int soundId, std::shared_ptr<const Wave> wave, int volume, bool loop) override;
    void Stop(int soundId) override;
    int Instances(int soundId) override;

  private:
    struct Instance {
        int soundId = 0;
        std::shared_ptr<const Wave> wave;
        std::size_t frame = 0;
        int volume = 100;
        bool loop = false;
    };

    SdlAudio() = default;
    static void Callback(void* self, Uint8* stream, int length);
    void Mix(std::int16_t* out, std::size_t frames);

    SDL_AudioDeviceID device_ = 0;
    std::vector<Instance> instances_;  // under the device lock
};

}  // namespace velmora::platform
