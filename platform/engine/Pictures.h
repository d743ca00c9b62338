#pragma once

#include <memory>

#include "platform/engine/Scene.h"

namespace velmora::platform {

// The engine's own pictures, made once per process and shared. Any thread.
// The picture shown for an image whose file is missing: a magenta and black checkerboard
// of 64 x 64 pixels, impossible to mistake for part of the box.
std::shared_ptr<const Pixels> PlaceholderPixels();
// The built-in font (font image 0) in the layout of FontLayout.h, cells of 8 x 12.
std::shared_ptr<const Pixels> BuiltinFontPixels();
// The built-in virtual-button image: a white disc with a grey rim, 64 x 64.
std::shared_ptr<const Pixels> BuiltinDiscPixels();

}  // namespace velmora::platform
