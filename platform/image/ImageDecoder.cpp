/*
 * Turns an encoded image in memory into a shared RGBA frame in two passes of stb_image: the header
 * alone for the pixel limit, then the whole picture. Every failure gives null, with no reason
 * attached.
 */
#include "platform/image/ImageDecoder.h"

#include <stb_image.h>

#include <limits>

namespace velmora::platform {

std::shared_ptr<const VideoFrame> DecodeImage(std::span<const std::uint8_t> bytes,
                                              std::optional<long> mostPixels) {
    // stb_image takes the length as an int, so longer input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size first, so a small file that claims a huge picture is never decoded.
    if (mostPixels &&
        (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) == 0 || width <= 0 ||
         height <= 0 || static_cast<long>(width) * height > *mostPixels)) {
        return nullptr;
    }
    // The 4 forces RGBA output whatever the file holds; channels receives the file's own count and
    // is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return nullptr;
    }
    auto picture = std::make_shared<VideoFrame>();
    picture->width = width;
    picture->height = height;
    // Copied into the frame before stb_image's buffer is freed; a 2 by 3 picture takes 2 * 3 * 4 =
    // 24 bytes.
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace velmora::platform
