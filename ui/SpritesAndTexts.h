#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// Sprites and texts by name. Create-or-update: the first call with a name makes the
// element and appends its entry, every later call sets all its properties again and
// returns the same ID. Main thread only.

int SpriteByName(AppContext& ctx, const std::string& name, const std::string& imageName, float x,
                 float y, float width, float height, int depth, int visible);
void DeleteSpriteByName(AppContext& ctx, const std::string& name);

// colour is four decimal numbers joined by "-" (red, green, blue, alpha); missing ones
// read as 0. fontImage 0 leaves the text's font (and every font's filtering) alone.
int TextByName(AppContext& ctx, const std::string& name, const std::string& text, float x, float y,
               int depth, int size, float spacing, int alignment, const std::string& colour,
               int visible, int fontImage, const std::string& effect);
void SetTextVisibleByName(AppContext& ctx, const std::string& name, int visible);
void DeleteTextByName(AppContext& ctx, const std::string& name);

}  // namespace velmora
