#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/types/VideoFrame.h"

namespace velmora::platform {

// Decodes an image file's bytes (PNG, JPEG, GIF, BMP: whatever stb_image reads) to RGBA;
// null when they are not an image, or one of more than mostPixels pixels, which is then
// never decoded. Any thread.
std::shared_ptr<const VideoFrame> DecodeImage(std::span<const std::uint8_t> bytes,
                                              std::optional<long> mostPixels = std::nullopt);

}  // namespace velmora::platform
