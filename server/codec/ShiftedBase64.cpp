#include "server/codec/ShiftedBase64.h"

#include <array>
#include <bit>
#include <cstring>

#include "server/codec/Base64.h"
#include "server/codec/Base64Avx2.h"

namespace velmora::codec {
namespace {

static_assert(std::endian::native == std::endian::little, "the word tricks below assume it");

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Two alphabet characters for every 12-bit value, first character in the low byte.
constexpr auto kEncodePairs = [] {
    std::array<std::uint16_t, 4096> table{};
    for (std::size_t v = 0; v < table.size(); ++v) {
        table[v] =
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(Base64Alphabet[v >> 6]) |
                                       static_cast<std::uint8_t>(Base64Alphabet[v & 63]) << 8);
    }
    return table;
}();

constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr auto kValue = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t v = 0; v < Base64Alphabet.size(); ++v) {
        table[static_cast<std::uint8_t>(Base64Alphabet[v])] = static_cast<std::uint8_t>(v);
    }
    return table;
}();

// kPlaced[k][c]: the six bits of character c moved to their place as the k-th character
// of a group of four, or kBadGroup when c is outside the alphabet.
constexpr std::uint32_t kBadGroup = 1U << 24;

constexpr auto kPlaced = [] {
    std::array<std::array<std::uint32_t, 256>, 4> table{};
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t c = 0; c < 256; ++c) {
            table[k][c] = kValue[c] == kNotInAlphabet
                              ? kBadGroup
                              : static_cast<std::uint32_t>(kValue[c]) << (18 - 6 * k);
        }
    }
    return table;
}();

// Adds each byte of k to the byte of x at the same place, modulo 256, without carries.
constexpr std::uint64_t AddBytes(std::uint64_t x, std::uint64_t k) {
    return ((x & ~kHighBits) + (k & ~kHighBits)) ^ ((x ^ k) & kHighBits);
}

// The shift of every byte of a word whose first byte has an odd position.
constexpr std::uint64_t ShiftWord(Shifts shifts) {
    std::uint64_t word = 0;
    for (int j = 0; j < 8; ++j) {
        const auto shift = static_cast<std::uint8_t>(j % 2 == 0 ? shifts.odd : shifts.even);
        word |= static_cast<std::uint64_t>(shift) << (8 * j);
    }
    return word;
}

// index counts from 0, so an even index is an odd position.
constexpr std::uint8_t ShiftByte(std::uint8_t byte, std::size_t index, Shifts shifts) {
    return static_cast<std::uint8_t>(byte + (index % 2 == 0 ? shifts.odd : shifts.even));
}

// Eight characters for the six bytes at in (eight are read), shifted by shiftWord.
inline std::uint64_t EncodeSix(const std::uint8_t* in, std::uint64_t shiftWord) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    const std::uint64_t bits = __builtin_bswap64(AddBytes(word, shiftWord));
    return static_cast<std::uint64_t>(kEncodePairs[(bits >> 52) & 0xFFF]) |
           static_cast<std::uint64_t>(kEncodePairs[(bits >> 40) & 0xFFF]) << 16 |
           static_cast<std::uint64_t>(kEncodePairs[(bits >> 28) & 0xFFF]) << 32 |
           static_cast<std::uint64_t>(kEncodePairs[(bits >> 16) & 0xFFF]) << 48;
}

// Whole runs of six bytes (an even count, so the parity pattern of the shift repeats)
// while eight can be read; returns the number of bytes taken.
std::size_t EncodeRuns(const std::uint8_t* __restrict in, std::size_t length, char* __restrict out,
                       std::uint64_t shiftWord) {
    std::size_t i = 0;
    for (; i + 14 <= length; i += 12, out += 16) {
        const std::uint64_t first = EncodeSix(in + i, shiftWord);
        const std::uint64_t second = EncodeSix(in + i + 6, shiftWord);
        std::memcpy(out, &first, 8);
        std::memcpy(out + 8, &second, 8);
    }
    for (; i + 8 <= length; i += 6, out += 8) {
        const std::uint64_t chars = EncodeSix(in + i, shiftWord);
        std::memcpy(out, &chars, 8);
    }
    return i;
}

// Eight alphabet characters give six bytes, shifted by shiftWord; eight bytes are
// written each time, so out needs the slack of DecodeCapacity. Stops before the first
// block of eight that holds a character outside the alphabet.
Run DecodeRuns(const std::uint8_t* __restrict in, std::size_t length, std::uint8_t* __restrict out,
               std::uint64_t shiftWord) {
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 8 <= length; i += 8, o += 6) {
        const std::uint8_t* p = in + i;
        const std::uint32_t a =
            kPlaced[0][p[0]] | kPlaced[1][p[1]] | kPlaced[2][p[2]] | kPlaced[3][p[3]];
        const std::uint32_t b =
            kPlaced[0][p[4]] | kPlaced[1][p[5]] | kPlaced[2][p[6]] | kPlaced[3][p[7]];
        if ((a | b) & kBadGroup) {
            break;
        }
        const std::uint64_t word = AddBytes(__builtin_bswap64(static_cast<std::uint64_t>(a) << 40 |
                                                              static_cast<std::uint64_t>(b) << 16),
                                            shiftWord);
        std::memcpy(out + o, &word, 8);
    }
    return {i, o};
}

}  // namespace

void EncodeShifted(const std::uint8_t* in, std::size_t length, char* out, Shifts shifts) {
    std::size_t i = 0;
    if (HasAvx2()) {
        const Run run = EncodeRunsAvx2(in, length, out, shifts);
        i = run.taken;
        out += run.written;
    }
    const std::size_t taken = EncodeRuns(in + i, length - i, out, ShiftWord(shifts));
    i += taken;
    out += taken / 3 * 4;
    for (; i < length; i += 3, out += 4) {
        const std::size_t left = length - i;
        const std::uint32_t b0 = ShiftByte(in[i], i, shifts);
        const std::uint32_t b1 = left > 1 ? ShiftByte(in[i + 1], i + 1, shifts) : 0;
        const std::uint32_t b2 = left > 2 ? ShiftByte(in[i + 2], i + 2, shifts) : 0;
        const std::uint32_t group = b0 << 16 | b1 << 8 | b2;
        out[0] = Base64Alphabet[group >> 18];
        out[1] = Base64Alphabet[(group >> 12) & 63];
        out[2] = left > 1 ? Base64Alphabet[(group >> 6) & 63] : '=';
        out[3] = left > 2 ? Base64Alphabet[group & 63] : '=';
    }
}

std::optional<std::size_t> DecodeShifted(std::string_view text, std::uint8_t* out,
                                         OutsideAlphabet mode, Shifts shifts) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t length = text.size();
    const std::uint64_t shiftWord = ShiftWord(shifts);
    const bool shifted = shiftWord != 0;
    std::size_t i = 0;
    std::size_t o = 0;
    std::uint32_t group = 0;
    int count = 0;

    auto emit = [&](std::uint8_t byte) {
        out[o] = ShiftByte(byte, o, shifts);
        ++o;
    };
    auto finishPartialGroup = [&] {
        if (count == 2) {
            emit(static_cast<std::uint8_t>(group >> 4));
        } else if (count == 3) {
            emit(static_cast<std::uint8_t>(group >> 10));
            emit(static_cast<std::uint8_t>(group >> 2));
        }
    };
    auto allAscii = [&](std::size_t from) {
        for (; from < length; ++from) {
            if (in[from] >= 128) {
                return false;
            }
        }
        return true;
    };

    for (;;) {
        // After a group finished one character at a time o may be odd; a shift's parity
        // pattern then no longer lines up with the runs' words.
        if (o % 2 == 0 || !shifted) {
            if (HasAvx2()) {
                const Run run = DecodeRunsAvx2(in + i, length - i, out + o, shifts);
                i += run.taken;
                o += run.written;
            }
            const Run run = DecodeRuns(in + i, length - i, out + o, shiftWord);
            i += run.taken;
            o += run.written;
        }
        // One character at a time until a group of four is complete again.
        bool groupDone = false;
        while (i < length && !groupDone) {
            const std::uint8_t c = in[i++];
            const std::uint8_t value = kValue[c];
            if (value != kNotInAlphabet) {
                group = group << 6 | value;
                if (++count == 4) {
                    emit(static_cast<std::uint8_t>(group >> 16));
                    emit(static_cast<std::uint8_t>(group >> 8));
                    emit(static_cast<std::uint8_t>(group));
                    group = 0;
                    count = 0;
                    groupDone = true;
                }
                continue;
            }
            if (mode == OutsideAlphabet::Skip && c >= 128) {
                return std::nullopt;
            }
            if (c == '=' || mode == OutsideAlphabet::Stop) {
                finishPartialGroup();
                if (mode == OutsideAlphabet::Skip && !allAscii(i)) {
                    return std::nullopt;
                }
                return o;
            }
        }
        if (i >= length) {
            if (mode == OutsideAlphabet::Stop) {
                finishPartialGroup();
            }
            return o;
        }
    }
}

}  // namespace velmora::codec
