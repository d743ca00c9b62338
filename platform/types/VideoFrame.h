#pragma once

#include <cstdint>
#include <vector>

namespace velmora::platform {

// One picture (a decoded image, a frame of a camera preview or of a playing movie): width
// x height pixels of four bytes, red, green, blue, alpha, rows from the top without padding.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool IsWhole() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace velmora::platform
