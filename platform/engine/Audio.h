#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace velmora::platform {

// A sound decoded to the engine's mixing format: signed 16-bit stereo, interleaved.
struct Wave {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return samples.size() / kChannels; }
};

// Decodes a WAVE file's bytes to the mixing format; null when they are not a WAVE file
// this machine can read. Any thread.
std::shared_ptr<const Wave> DecodeWave(std::span<const std::uint8_t> bytes);

// Plays sounds. Main thread only; an implementation that mixes on another thread keeps
// its own lock.
class Audio {
  public:
    virtual ~Audio() = default;

    // Starts a new instance of the sound; volume 0 to 100; loop repeats it until stopped.
    virtual void Play(int soundId, std::shared_ptr<const Wave> wave, int volume, bool loop) = 0;
    // Stops every playing instance of the sound.
    virtual void Stop(int soundId) = 0;
    // The number of instances of the sound playing now.
    virtual int Instances(int soundId) = 0;
};

// No device: silent, but instances are counted and end when their length has passed.
class NullAudio final : public Audio {
  public:
    void Play(int soundId, std::shared_ptr<const Wave> wave, int volume, bool loop) override;
    void Stop(int soundId) override;
    int Instances(int soundId) override;

  private:
    using Clock = std::chrono::steady_clock;
    struct Instance {
        int soundId = 0;
        bool loop = false;
        Clock::time_point end;
    };
    std::vector<Instance> instances_;
};

}  // namespace velmora::platform
