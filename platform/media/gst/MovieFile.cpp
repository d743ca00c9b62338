/*
 * Checks a movie file by hopping from one top-level box header to the next, without reading the
 * contents. An empty file never enters the loop and answers false.
 */
#include "platform/media/gst/MovieFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace velmora::platform::gst {
namespace {

// The first byte weighs most: 00 00 01 10 gives 272. A count above 8 would push the leading bytes
// out.
std::uint64_t BigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace

bool IsCompleteMovieFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const auto size = static_cast<std::uint64_t>(in.tellg());
    bool movieBox = false;
    std::uint64_t at = 0;
    while (at < size) {
        std::array<unsigned char, 16> header{};
        in.seekg(static_cast<std::streamoff>(at));
        if (size - at < 8 || !in.read(reinterpret_cast<char*>(header.data()), 8)) {
            return false;
        }
        std::uint64_t boxSize = BigEndian(header.data(), 4);
        std::uint64_t headerSize = 8;
        if (boxSize == 1) {  // a 64-bit size follows the type
            if (size - at < 16 || !in.read(reinterpret_cast<char*>(header.data() + 8), 8)) {
                return false;
            }
            boxSize = BigEndian(header.data() + 8, 8);
            headerSize = 16;
        } else if (boxSize == 0) {  // the box runs to the end of the file
            boxSize = size - at;
        }
        // A size below the header's, such as a 64-bit size of 0, would keep the loop from
        // advancing. Comparing with what is left avoids adding a huge size to the position, which
        // could overflow.
        if (boxSize < headerSize || boxSize > size - at) {
            return false;
        }
        movieBox = movieBox || std::memcmp(header.data() + 4, "moov", 4) == 0;
        at += boxSize;
    }
    return movieBox;
}

}  // namespace velmora::platform::gst
