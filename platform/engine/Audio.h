#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace velmora::platform {

// A sound as its backend keeps it: its length in frames at the mixing rate and, for a
// backend that plays it, its samples in the mixing format (signed 16-bit stereo,
// interleaved).
struct Wave {
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    std::size_t frames = 0;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return frames; }
};

// Plays sounds. Main thread only; an implementation that mixes on another thread keeps
// its own lock.
class Audio {
  public:
    virtual ~Audio() = default;

    // The WAVE file's bytes as this backend plays them; null when they are not a WAVE
    // file it can read.
    virtual std::shared_ptr<const Wave> Decode(std::span<const std::uint8_t> bytes) = 0;

    // Starts a new instance of the sound; volume 0 to 100; loop repeats it until stopped.
    virtual void Play(int soundId, std::shared_ptr<const Wave> wave, int volume, bool loop) = 0;
    // Stops every playing instance of the sound.
    virtual void Stop(int soundId) = 0;
    // The number of instances of the sound playing now.
    virtual int Instances(int soundId) = 0;
};

// No device: silent, but instances are counted and end when their length has passed. It
// reads the length of a PCM WAVE file from its header and keeps no samples.
class NullAudio final : public Audio {
  public:
    std::shared_ptr<const Wave> Decode(std::span<const std::uint8_t> bytes) override;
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
