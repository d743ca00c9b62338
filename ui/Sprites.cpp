/*
 * Creates, updates and deletes named sprites, with SpriteTable pairing each name with its engine
 * ID.
 */
#include "platform/engine/Engine.h"
#include "ui/Lookup.h"
#include "ui/PlaceSprite.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {

int PlaceSprite(platform::Engine& engine, int existing, int image, float x, float y, float width,
                float height, int depth, int visible) {
    // -1 is also what the name lookups answer for an unknown name, so their result can be passed
    // in directly.
    const int sprite = existing == -1 ? engine.CreateSprite(image) : existing;
    if (existing != -1) {
        engine.SetSpriteImage(sprite, image);
    }
    engine.SetSpritePosition(sprite, x, y);
    engine.SetSpriteDepth(sprite, depth);
    engine.SetSpriteVisible(sprite, visible);
    engine.SetSpriteSize(sprite, width, height);
    return sprite;
}

int SpriteByName(AppContext& ctx, const std::string& name, const std::string& imageName, float x,
                 float y, float width, float height, int depth, int visible) {
    const int existing = SpriteIdByName(ctx, name);
    // The image name is resolved at each call, so an image reloaded under the same name is picked
    // up by the next update.
    const int sprite = PlaceSprite(*ctx.platform.engine, existing, ImageIdByName(ctx, imageName), x,
                                   y, width, height, depth, visible);
    // Only a new sprite gets an entry; appending on updates too would fill the table with
    // duplicates of the name.
    if (existing == -1) {
        ctx.SpriteTable.push_back({sprite, name});
    }
    return sprite;
}

void DeleteSpriteByName(AppContext& ctx, const std::string& name) {
    const int sprite = SpriteIdByName(ctx, name);
    if (sprite == -1) {
        return;
    }
    ctx.platform.engine->DeleteSprite(sprite);
    EraseFirstByName(ctx.SpriteTable, name);
}

}  // namespace velmora
