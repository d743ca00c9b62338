#pragma once

#include <algorithm>
#include <string>

#include "platform/engine/FontLayout.h"
#include "platform/engine/Scene.h"

namespace velmora::platform {

// Where a text's glyphs go, by the rules of FontLayout.h.
struct TextLayout {
    float cellWidth = 0;  // one glyph's drawn width
    float advance = 0;    // from one glyph's left edge to the next one's
    float totalWidth = 0;
    float left = 0;  // the first glyph's left edge, after alignment
};

// cellWidth and cellHeight are the font image's cell in pixels.
inline TextLayout LayOutText(const EngineText& text, int cellWidth, int cellHeight) {
    TextLayout layout;
    if (cellHeight <= 0) {
        return layout;
    }
    layout.cellWidth = static_cast<float>(cellWidth) * text.size / static_cast<float>(cellHeight);
    layout.advance = layout.cellWidth + text.spacing;
    const auto count = static_cast<float>(text.string.size());
    if (count > 0) {
        layout.totalWidth = std::max(0.0f, count * layout.cellWidth + (count - 1) * text.spacing);
    }
    layout.left = text.x - layout.totalWidth * static_cast<float>(text.alignment) / 2;
    return layout;
}

}  // namespace velmora::platform
