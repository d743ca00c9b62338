/*
 * Turns element names into engine IDs by walking the context's name tables from the front, with
 * the image lookup also asking the engine whether the ID it found still exists.
 */
#include "ui/Lookup.h"

#include "platform/engine/Engine.h"

namespace velmora {

namespace {

// The member pointer selects the field to return, so one walk serves tables whose ID fields have
// different names.
template <typename Entry>
int IdByName(const std::vector<Entry>& table, std::string_view name, int Entry::*id) {
    const Entry* entry = FirstByName(table, name);
    return entry ? entry->*id : -1;
}

}  // namespace

int SpriteIdByName(const AppContext& ctx, std::string_view name) {
    return IdByName(ctx.SpriteTable, name, &SpriteEntry::spriteId);
}

int TextIdByName(const AppContext& ctx, std::string_view name) {
    return IdByName(ctx.TextTable, name, &TextEntry::textId);
}

int ButtonIdByName(const AppContext& ctx, std::string_view name) {
    return IdByName(ctx.ButtonTable, name, &ButtonEntry::spriteId);
}

int VirtualButtonIndexByName(const AppContext& ctx, std::string_view name) {
    return IdByName(ctx.VirtualButtonTable, name, &VirtualButtonEntry::index);
}

int SoundIdByName(const AppContext& ctx, std::string_view name) {
    return IdByName(ctx.SoundTable, name, &SoundEntry::soundId);
}

int ImageIdByName(const AppContext& ctx, std::string_view name) {
    for (const ImageEntry& entry : ctx.ImageTable) {
        // The engine is asked only about entries whose name matches. With two entries "a", ID 5
        // gone and ID 9 alive, the answer is 9.
        if (entry.name == name && ctx.platform.engine->GetImageExists(entry.imageId) == 1) {
            return entry.imageId;
        }
    }
    return -1;
}

}  // namespace velmora
