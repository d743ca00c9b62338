#pragma once

#include <string>
#include <string_view>

#include "platform/views/FontFiles.h"

namespace velmora::platform {

// What a page's own text says beyond its layout.

// The body's markup exactly as it stands in the text: from just after its start tag (or
// its first child) to just before its end tag (or the page's end), entities and all;
// empty for an empty body.
std::string BodyMarkup(std::string_view html);

// The families the page's style elements declare with @font-face on a plain font file
// name (a file of the bundle), lower-case family to file name.
FontFiles::Declared DeclaredFonts(std::string_view html);

}  // namespace velmora::platform
