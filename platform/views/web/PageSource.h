#pragma once

#include <string>
#include <string_view>

#include "platform/views/FontFiles.h"

namespace velmora::platform {

// What a page's own text says beyond its layout, read once when the page is loaded.
struct PageSource {
    // The body's markup exactly as it stands in the text: from its first child's first
    // byte to its last child's last, entities and all; empty for an empty body.
    std::string bodyMarkup;
    // Families the page's style sheets declare with @font-face on a plain font file name
    // (a file of the bundle), lower-case family to file name.
    FontFiles::Declared declaredFonts;
};

PageSource ReadPageSource(std::string_view html);

}  // namespace velmora::platform
