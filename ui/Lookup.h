#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/AppContext.h"

namespace velmora {

// The first entry of a name table whose name equals the given one, byte for byte; null
// when none does.
template <typename Entry>
const Entry* FirstByName(const std::vector<Entry>& table, std::string_view name) {
    for (const Entry& entry : table) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

template <typename Entry>
Entry* FirstByName(std::vector<Entry>& table, std::string_view name) {
    return const_cast<Entry*>(FirstByName(std::as_const(table), name));
}

// Erases the first entry of that name; false when there is none. The entries behind it
// move forward in their order.
template <typename Entry>
bool EraseFirstByName(std::vector<Entry>& table, std::string_view name) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->name == name) {
            table.erase(it);
            return true;
        }
    }
    return false;
}

// The lookups by name: the engine ID (or index) of the first entry with that name, -1
// when there is none. Main thread only, like every operation of this layer.
int SpriteIdByName(const AppContext& ctx, std::string_view name);
int TextIdByName(const AppContext& ctx, std::string_view name);
int ButtonIdByName(const AppContext& ctx, std::string_view name);
int VirtualButtonIndexByName(const AppContext& ctx, std::string_view name);
int SoundIdByName(const AppContext& ctx, std::string_view name);
// The first ImageTable entry of that name whose image the engine still holds; entries
// whose image is gone are skipped and left in place. -1 when there is none.
int ImageIdByName(const AppContext& ctx, std::string_view name);

}  // namespace velmora
