/*
 * Creates, updates and deletes on-screen buttons by name. The tables in the context map a name to
 * the engine's number, and a lookup result of -1 means the name is new.
 */
#include "ui/Buttons.h"

#include "platform/engine/Engine.h"
#include "ui/Lookup.h"
#include "ui/PlaceSprite.h"

namespace velmora {

int ButtonByName(AppContext& ctx, const std::string& name, int x, int y, int width, int height,
                 const std::string& imageName, int depth, int visible) {
    const int existing = ButtonIdByName(ctx, name);
    const int sprite =
        PlaceSprite(*ctx.platform.engine, existing, ImageIdByName(ctx, imageName),
                    static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                    static_cast<float>(height), depth, visible);
    // Only a new name gets an entry. A second entry would outlive DeleteButtonByName, which erases
    // just the first.
    if (existing == -1) {
        ctx.ButtonTable.push_back({sprite, name});
    }
    return sprite;
}

void DeleteButtonByName(AppContext& ctx, const std::string& name) {
    const int sprite = ButtonIdByName(ctx, name);
    if (sprite == -1) {
        return;
    }
    ctx.platform.engine->DeleteSprite(sprite);
    EraseFirstByName(ctx.ButtonTable, name);
}

int VirtualButtonByName(AppContext& ctx, const std::string& name, int x, int y, int size,
                        const std::string& upImage, const std::string& downImage, int alpha,
                        int visible) {
    platform::Engine& engine = *ctx.platform.engine;
    const int existing = VirtualButtonIndexByName(ctx, name);
    const int up = ImageIdByName(ctx, upImage);
    const int down = ImageIdByName(ctx, downImage);
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // Numbers start at 1: with two entries in the table, the next button gets 3. This relies on
    // entries staying in the table, or a number could be given out twice.
    const int index =
        existing == -1 ? static_cast<int>(ctx.VirtualButtonTable.size()) + 1 : existing;
    if (existing == -1) {
        engine.AddVirtualButton(index, fx, fy, static_cast<float>(size));
    }
    // From here on new and existing buttons take the same path, so a repeated call updates images,
    // visibility and position.
    engine.SetVirtualButtonAlpha(index, alpha);
    engine.SetVirtualButtonImageUp(index, up);
    engine.SetVirtualButtonImageDown(index, down);
    engine.SetVirtualButtonVisible(index, visible);
    engine.SetVirtualButtonActive(index, visible);
    engine.SetVirtualButtonPosition(index, fx, fy);
    if (existing == -1) {
        ctx.VirtualButtonTable.push_back({index, name});
    }
    return index;
}

}  // namespace velmora
