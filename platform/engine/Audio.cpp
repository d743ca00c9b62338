#include "platform/engine/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace velmora::platform {

std::shared_ptr<const Wave> DecodeWave(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > 0x7fffffff) {
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &spec, &data, &length) == nullptr) {
        return nullptr;
    }
    SDL_AudioCVT convert{};
    const int built = SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq,
                                        AUDIO_S16SYS, Wave::kChannels, Wave::kRate);
    if (built < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length) *
                                     static_cast<std::size_t>(std::max(1, convert.len_mult)));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&convert) != 0) {
        return nullptr;
    }
    const std::size_t converted = built == 1 ? static_cast<std::size_t>(convert.len_cvt) : length;
    auto wave = std::make_shared<Wave>();
    wave->samples.resize(converted / sizeof(std::int16_t));
    std::memcpy(wave->samples.data(), buffer.data(), wave->samples.size() * sizeof(std::int16_t));
    return wave;
}

void NullAudio::Play(int soundId, std::shared_ptr<const Wave> wave, int, bool loop) {
    const auto length = std::chrono::microseconds(static_cast<std::int64_t>(wave->Frames()) *
                                                  1'000'000 / Wave::kRate);
    instances_.push_back({soundId, loop, Clock::now() + length});
}

void NullAudio::Stop(int soundId) {
    std::erase_if(instances_, [soundId](const Instance& i) { return i.soundId == soundId; });
}

int NullAudio::Instances(int soundId) {
    const auto now = Clock::now();
    std::erase_if(instances_, [now](const Instance& i) { return !i.loop && i.end <= now; });
    return static_cast<int>(
        std::count_if(instances_.begin(), instances_.end(),
                      [soundId](const Instance& i) { return i.soundId == soundId; }));
}

}  // namespace velmora::platform
