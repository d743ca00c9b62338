#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// Touch buttons (sprites registered only in ButtonTable) and the engine's virtual buttons
// by name, create-or-update like the sprites. Main thread only.

int ButtonByName(AppContext& ctx, const std::string& name, int x, int y, int width, int height,
                 const std::string& imageName, int depth, int visible);
void DeleteButtonByName(AppContext& ctx, const std::string& name);

// A new button takes the index entries + 1 (a 13th is refused by the engine and still
// gets its entry); an existing one keeps the size it was made with. visible also makes
// the button active or inactive. Virtual buttons are never deleted.
int VirtualButtonByName(AppContext& ctx, const std::string& name, int x, int y, int size,
                        const std::string& upImage, const std::string& downImage, int alpha,
                        int visible);

}  // namespace velmora
