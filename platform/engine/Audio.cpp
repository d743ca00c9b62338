/*
 * Stands in for a sound device by keeping time only. Decode walks a WAVE file's chunks to work out
 * how long the sound lasts, Play records an instance with the moment it would end, and Instances
 * drops those whose moment has passed before it counts. Nothing runs in the background, so ended
 * instances stay listed until Instances is next called or their sound is stopped.
 */
#include "platform/engine/Audio.h"

#include <algorithm>
#include <cstring>

namespace velmora::platform {

namespace {

// Assembles a little-endian number whatever the host's byte order: the bytes 44 AC 00 00 give
// 0xAC44, which is 44100. The caller must have checked that width bytes are present.
std::uint32_t Little(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

bool IsTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

// "RIFF", "WAVE", then chunks of a tag and a size, each padded to an even length; the
// "fmt " chunk gives the rate and the bytes per frame, the "data" chunk the frames.
std::shared_ptr<const Wave> NullAudio::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE")) {
        return nullptr;
    }
    std::uint32_t rate = 0;
    std::uint32_t frameBytes = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = Little(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Written as a subtraction because the loop condition guarantees body <= bytes.size(), so
        // it cannot wrap.
        if (size > bytes.size() - body) {
            return nullptr;
        }
        if (IsTag(bytes, at, "fmt ") && size >= 16) {
            rate = Little(bytes, body + 4, 4);
            frameBytes = Little(bytes, body + 12, 2);
        } else if (IsTag(bytes, at, "data")) {
            if (rate == 0 || frameBytes == 0) {
                return nullptr;
            }
            auto wave = std::make_shared<Wave>();
            // Converts the length to the mixing rate: 88200 bytes at 4 bytes per frame are 22050
            // frames, which at 22050 Hz become 44100.
            wave->frames = static_cast<std::size_t>(static_cast<std::uint64_t>(size / frameBytes) *
                                                    Wave::kRate / rate);
            return wave;
        }
        at = body + size + (size & 1);
    }
    return nullptr;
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
    // Looping instances have an end time too, but it is ignored; only Stop removes them.
    std::erase_if(instances_, [now](const Instance& i) { return !i.loop && i.end <= now; });
    return static_cast<int>(
        std::count_if(instances_.begin(), instances_.end(),
                      [soundId](const Instance& i) { return i.soundId == soundId; }));
}

}  // namespace velmora::platform
