#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::assets {

constexpr int kSampleRate = 22050;

// Mono samples in -1..1.
using Samples = std::vector<float>;

// A 16-bit mono PCM WAVE file; false (reason on stderr) when it cannot be written.
bool SaveWave(const std::string& path, const Samples& samples);

Samples ClickSound();      // a short mechanical click
Samples NoiseSound();      // a squelch burst of band-limited noise
Samples SwitchOnSound();   // click, squelch opening, carrier tone
Samples SwitchOffSound();  // click and a falling squelch tail
Samples ArrivalChime();    // two rising tones: the scan reached its channel
Samples UserCountBlip();   // one soft blip: the channel's user count arrived

}  // namespace velmora::assets
