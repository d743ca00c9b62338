/*
 * Plays decoded waves through one SDL output device, mixing them in software. Decode turns WAV
 * bytes into the device's sample format, Play adds a running instance of a wave, and SDL's audio
 * thread calls Callback, whose Mix sums the instances and drops the finished ones. The list of
 * instances is shared between that thread and the callers, so it is touched only with the device
 * locked.
 */
#include "platform/engine_sdl/SdlAudio.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/log/Log.h"

namespace velmora::platform {

// Returns a usable object in each case: any failure is logged and a NullAudio takes the place of
// the device.
std::shared_ptr<Audio> SdlAudio::Open(std::shared_ptr<Log> log) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Audio> {
        log->Write(why + "; sounds are silent");
        return std::make_shared<NullAudio>();
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("SDL_InitSubSystem: ") + SDL_GetError());
    }
    // Without a device SDL's audio stays up until SDL_Quit: shutting it down now would wait
    // for its device watcher (about a tenth of a second) for nothing. None listed, none is
    // tried: the attempt would only fill the error output.
    if (SDL_GetNumAudioDevices(0) == 0) {
        return fail(std::string("no sound output device (") + SDL_GetCurrentAudioDriver() + ")");
    }
    std::shared_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec wanted{};
    wanted.freq = Wave::kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Wave::kChannels;
    wanted.samples = 1024;
    wanted.callback = &SdlAudio::Callback;
    // SDL keeps this bare pointer, so the object must outlive the open device; the destructor
    // closes the device before the members go.
    wanted.userdata = audio.get();
    // The last 0 allows no change to the wanted format. SDL converts if the hardware differs, and
    // Mix can rely on 16-bit samples in this layout.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio->device_ == 0) {
        return fail(std::string("SDL_OpenAudioDevice: ") + SDL_GetError());
    }
    // A device opens paused, and no callback runs until this call.
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// The length is in bytes, and a frame takes 4: two channels of 16 bits.
void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                      static_cast<std::size_t>(length) / 4);
}

// Runs on SDL's audio thread with the device lock held.
void SdlAudio::Mix(std::int16_t* out, std::size_t frames) {
    // SDL does not clear the buffer, and the mix adds to what it holds. With no instances this is
    // the silence.
    std::memset(out, 0, frames * 4);
    for (Instance& instance : instances_) {
        const std::vector<std::int16_t>& samples = instance.wave->samples;
        const std::size_t length = instance.wave->Frames();
        // The test for an empty wave keeps a looping one from reading a sample that does not
        // exist.
        for (std::size_t f = 0; f < frames && length > 0; ++f) {
            if (instance.frame >= length) {
                if (!instance.loop) {
                    break;
                }
                // The wrap happens just before the next read, so a loop continues within the same
                // buffer without a gap.
                instance.frame = 0;
            }
            for (int c = 0; c < Wave::kChannels; ++c) {
                const int mixed =
                    out[f * 2 + c] + samples[instance.frame * 2 + c] * instance.volume / 100;
                out[f * 2 + c] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
            }
            ++instance.frame;
        }
    }
    std::erase_if(instances_,
                  [](const Instance& i) { return !i.loop && i.frame >= i.wave->Frames(); });
}

std::shared_ptr<const Wave> SdlAudio::Decode(std::span<const std::uint8_t> bytes) {
    // SDL takes the size as an int, so larger input is refused before the cast.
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
    // The 1 makes SDL close the source, on failure as well.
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
    // SDL converts in place, so the buffer must hold the largest intermediate size. At an
    // unchanged rate, 1000 bytes of 8-bit mono grow to 4000 as 16-bit stereo.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length) *
                                     static_cast<std::size_t>(std::max(1, convert.len_mult)));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&convert) != 0) {
        return nullptr;
    }
    // A built value of 0 means the format already matched; then len_cvt is not set and the loaded
    // length counts.
    const std::size_t converted = built == 1 ? static_cast<std::size_t>(convert.len_cvt) : length;
    auto wave = std::make_shared<Wave>();
    wave->samples.resize(converted / sizeof(std::int16_t));
    std::memcpy(wave->samples.data(), buffer.data(), wave->samples.size() * sizeof(std::int16_t));
    wave->frames = wave->samples.size() / Wave::kChannels;
    return wave;
}

// Each call adds an instance starting at frame 0, so one sound can overlap itself. The lock keeps
// Mix from walking the list while it grows.
void SdlAudio::Play(int soundId, std::shared_ptr<const Wave> wave, int volume, bool loop) {
    SDL_LockAudioDevice(device_);
    instances_.push_back({soundId, std::move(wave), 0, volume, loop});
    SDL_UnlockAudioDevice(device_);
}

// Removes all instances of the sound, looping or not; an unknown ID removes nothing.
void SdlAudio::Stop(int soundId) {
    SDL_LockAudioDevice(device_);
    std::erase_if(instances_, [soundId](const Instance& i) { return i.soundId == soundId; });
    SDL_UnlockAudioDevice(device_);
}

// A sound that does not loop stops counting once Mix has copied its last frame, while a looping
// one counts until Stop.
int SdlAudio::Instances(int soundId) {
    SDL_LockAudioDevice(device_);
    const auto count = std::count_if(instances_.begin(), instances_.end(),
                                     [soundId](const Instance& i) { return i.soundId == soundId; });
    SDL_UnlockAudioDevice(device_);
    return static_cast<int>(count);
}

}  // namespace velmora::platform
