/*
 * Synthesises short mono sound effects as float samples and writes them as 16-bit WAV files. Tone
 * and Squelch produce raw material, MixIn layers it at a time offset, and the public sound
 * functions are recipes made from these. Mixed samples are not limited while they are being built;
 * SaveWave clips them as it writes. Noise uses fixed seeds, so repeated runs give the same sounds.
 */
#include "assets/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "assets/Shapes.h"

namespace velmora::assets {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

size_t Count(float seconds) {
    // The conversion drops a fraction of a sample, so a sound is never longer than asked for.
    return static_cast<size_t>(seconds * kSampleRate);
}

// White noise from the generator's hash, so every run gives the same samples.
float Noise(size_t i, int seed) {
    return Hash(static_cast<int>(i), 0, seed) * 2 - 1;
}

// Mixes `add` into `into` from sample `at` on, growing it as needed.
void MixIn(Samples& into, const Samples& add, size_t at, float gain = 1.0f) {
    // Taking the larger size keeps a longer existing tail. If `at` lies past the end, the gap is
    // filled with silence.
    into.resize(std::max(into.size(), at + add.size()), 0.0f);
    for (size_t i = 0; i < add.size(); ++i) {
        into[at + i] += add[i] * gain;
    }
}

Samples Tone(float hz, float seconds, float attack, float release, float gain) {
    Samples s(Count(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The smallest of the three values gives rise, level and fall. A 0.09 s tone with attack
        // 0.004 and release 0.03 is at full level until 0.06 s. Attack and release must be above
        // zero, as both are divisors.
        const float env = std::min({1.0f, t / attack, (seconds - t) / release});
        s[i] = gain * std::max(env, 0.0f) *
               (std::sin(kTwoPi * hz * t) + 0.15f * std::sin(kTwoPi * 2 * hz * t));
    }
    return s;
}

// Noise through a one-pole band: the hiss of an open squelch, shaped by `envelope`.
template <typename Envelope>
Samples Squelch(float seconds, int seed, float gain, Envelope envelope) {
    Samples s(Count(seconds));
    float low = 0, lower = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The first filter follows the noise quickly and the second follows the first slowly;
        // their difference drops both the sharpest hiss and the low rumble. Both carry over from
        // sample to sample, so the order of the loop matters.
        low += 0.45f * (Noise(i, seed) - low);
        lower += 0.05f * (low - lower);
        s[i] = gain * envelope(t) * (low - lower);
    }
    return s;
}

}  // namespace

bool SaveWave(const std::string& path, const Samples& samples) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(("fopen " + path).c_str());
        return false;
    }
    auto u32 = [&](uint32_t v) {
        // Bytes are written lowest first, as the format requires, whatever the byte order of the
        // machine.
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second, at 2 bytes per mono sample; the block size of 2 and the 16 bits that
    // follow must agree with it.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (float v : samples) {
        // Clipping first keeps the rounded value within -32767 to 32767, so it fits 16 bits.
        const float clipped = std::clamp(v, -1.0f, 1.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))));
    }
    // The error flag has to be read before the file is closed. The close comes first in the
    // condition, so it also runs after a failed write, and it can itself fail while flushing.
    const bool ok = std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "fwrite %s failed\n", path.c_str());
        return false;
    }
    return true;
}

Samples ClickSound() {
    Samples s(Count(0.035f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // The 2400 Hz body falls to about 7 percent after 10 ms, while the noise snap dies away
        // much faster and sharpens just the start.
        const float body = std::exp(-t * 260) * std::sin(kTwoPi * 2400 * t);
        const float snap = std::exp(-t * 900) * Noise(i, 21);
        s[i] = 0.55f * body + 0.45f * snap;
    }
    return s;
}

Samples NoiseSound() {
    return Squelch(0.45f, 31, 1.6f, [](float t) {
        // After a 10 ms fade-in the cubic holds the level up, still 0.875 at half time, and then
        // drops to zero at the end.
        return std::min(1.0f, t / 0.01f) * std::max(0.0f, 1.0f - std::pow(t / 0.45f, 3.0f));
    });
}

Samples SwitchOnSound() {
    Samples s = ClickSound();
    // The hiss starts at 0.03 s, just before the 0.035 s click ends, and the beep at 0.3 s
    // overlaps the hiss's last 30 ms, so there is no gap.
    MixIn(s,
          Squelch(
              0.3f, 41, 1.3f,
              [](float t) { return std::min(1.0f, t / 0.02f) * std::max(0.0f, 1.0f - t / 0.3f); }),
          Count(0.03f));
    MixIn(s, Tone(1000, 0.12f, 0.005f, 0.04f, 0.35f), Count(0.3f));
    return s;
}

Samples SwitchOffSound() {
    Samples s = ClickSound();
    MixIn(s, Squelch(0.22f, 51, 1.3f, [](float t) { return std::exp(-t * 14); }), Count(0.02f));
    return s;
}

Samples ArrivalChime() {
    Samples s = Tone(880, 0.09f, 0.004f, 0.03f, 0.45f);
    // The second note starts at 0.11 s, 20 ms after the first has ended, and is a fifth higher:
    // 1320 / 880 = 1.5.
    MixIn(s, Tone(1320, 0.14f, 0.004f, 0.06f, 0.45f), Count(0.11f));
    return s;
}

Samples UserCountBlip() {
    return Tone(1560, 0.06f, 0.003f, 0.04f, 0.4f);
}

}  // namespace velmora::assets
