#include "server/codec/Base64Avx2.h"

#include <immintrin.h>

namespace velmora::codec {
namespace {

// The shift of each byte of a block whose first byte has an odd position.
__attribute__((target("avx2"))) __m256i ShiftVector(Shifts shifts) {
    const auto odd = static_cast<char>(shifts.odd);
    const auto even = static_cast<char>(shifts.even);
    return _mm256_setr_epi8(odd, even, odd, even, odd, even, odd, even, odd, even, odd, even, odd,
                            even, odd, even, odd, even, odd, even, odd, even, odd, even, odd, even,
                            odd, even, odd, even, odd, even);
}

}  // namespace

bool HasAvx2() {
    return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) Run EncodeRunsAvx2(const std::uint8_t* in, std::size_t length,
                                                   char* out, Shifts shifts) {
    // Each 128-bit lane takes 12 bytes; 12 is even, so both lanes share one shift pattern.
    const __m256i shift = ShiftVector(shifts);
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const __m256i letters =
        _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,  //
                         'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 28 <= length; i += 24, o += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        const __m256i bytes = _mm256_add_epi8(_mm256_set_m128i(high, low), shift);
        // Every group of three bytes a, b, c as the 32-bit word with the bytes b a c b, then
        // its four six-bit values moved into the four bytes.
        const __m256i groups = _mm256_shuffle_epi8(bytes, spread);
        const __m256i first = _mm256_mulhi_epu16(
            _mm256_and_si256(groups, _mm256_set1_epi32(0x0FC0FC00)), _mm256_set1_epi32(0x04000040));
        const __m256i second = _mm256_mullo_epi16(
            _mm256_and_si256(groups, _mm256_set1_epi32(0x003F03F0)), _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(first, second);
        // Values 0-25, 26-51, 52-61, 62 and 63 each get the offset of their letter range.
        __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
        range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        const __m256i chars = _mm256_add_epi8(values, _mm256_shuffle_epi8(letters, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), chars);
    }
    return {i, o};
}

__attribute__((target("avx2"))) Run DecodeRunsAvx2(const std::uint8_t* in, std::size_t length,
                                                   std::uint8_t* out, Shifts shifts) {
    const __m256i shift = ShiftVector(shifts);
    // A character is in the alphabet when the class bits of its low and of its high nibble
    // share no bit.
    const __m256i lowClass = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                              0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,  //
                                              0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                              0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highClass = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,  //
                                               0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    // What to add to a character to get its value, by high nibble ("/" on its own).
    const __m256i offsets =
        _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,  //
                         0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                          1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    std::size_t o = 0;
    for (; i + 32 <= length; i += 32, o += 24) {
        const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(chars, 4), nibble);
        const __m256i low = _mm256_and_si256(chars, nibble);
        if (!_mm256_testz_si256(_mm256_shuffle_epi8(lowClass, low),
                                _mm256_shuffle_epi8(highClass, high))) {
            break;
        }
        const __m256i isSlash = _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('/'));
        const __m256i values =
            _mm256_add_epi8(chars, _mm256_shuffle_epi8(offsets, _mm256_add_epi8(isSlash, high)));
        // Four six-bit values into one 24-bit group per 32-bit word, then the groups' bytes
        // in order at the bottom of the register.
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i packed = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(groups, pack), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), _mm256_add_epi8(packed, shift));
    }
    return {i, o};
}

}  // namespace velmora::codec
