#pragma once

// Private to the codec: the AVX2 runs of the Base64 core, used when the processor has
// AVX2; the scalar core finishes what they leave.

#include <cstddef>
#include <cstdint>

#include "server/codec/ShiftedBase64.h"

namespace velmora::codec {

bool HasAvx2();

struct Run {
    std::size_t taken;
    std::size_t written;
};

// Blocks of 24 bytes (shifted by position parity, the first byte of in having an odd
// position) to 32 characters, while 28 bytes can be read.
Run EncodeRunsAvx2(const std::uint8_t* in, std::size_t length, char* out, Shifts shifts);

// Blocks of 32 alphabet characters to 24 bytes (then shifted, the first byte written
// having an odd position), writing 32 bytes each time; stops before the first block that
// holds a character outside the alphabet.
Run DecodeRunsAvx2(const std::uint8_t* in, std::size_t length, std::uint8_t* out, Shifts shifts);

}  // namespace velmora::codec
