#pragma once

#include <memory>
#include <string_view>

#include "platform/types/VideoFrame.h"

namespace velmora::platform {

// A page image's bytes (PNG, JPEG, GIF, BMP ...) as a picture; null when they are not an
// image, or one of more pixels than a page may show. Any thread.
std::shared_ptr<const VideoFrame> DecodeWebImage(std::string_view bytes);

}  // namespace velmora::platform
