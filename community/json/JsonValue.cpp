#include <new>

#include "community/json/Json.h"

namespace velmora {

JsonValuePtr NewJsonValue(JsonType type, std::pmr::memory_resource* memory) {
    void* place = memory->allocate(sizeof(JsonValue), alignof(JsonValue));
    JsonValuePtr value(new (place) JsonValue(memory));
    value->type = type;
    return value;
}

void DestroyJsonValue(JsonValue* value) {
    if (value == nullptr) {
        return;
    }
    // The arena goes last: every node of a parsed tree lives in it, the root too.
    const std::unique_ptr<JsonArena> arena = std::move(value->arena);
    // Children are taken out of their parent before it is destroyed, so destroying a node
    // never reaches below it.
    std::vector<JsonValue*> pending{value};
    while (!pending.empty()) {
        JsonValue* node = pending.back();
        pending.pop_back();
        for (JsonValuePtr& child : node->array) {
            pending.push_back(child.release());
        }
        for (auto& [name, child] : node->object) {
            pending.push_back(child.release());
        }
        std::pmr::memory_resource* memory = node->array.get_allocator().resource();
        node->~JsonValue();
        memory->deallocate(node, sizeof(JsonValue), alignof(JsonValue));
    }
}

JsonValuePtr JsonValueFromObject(JsonMembers members) {
    JsonValuePtr value = NewJsonValue(JsonType::Object, members.get_allocator().resource());
    value->object = std::move(members);
    return value;
}

std::span<const JsonValuePtr> JsonArrayOf(const JsonValue& value) {
    if (value.type != JsonType::Array) {
        return {};
    }
    return value.array;
}

std::wstring_view JsonStringOf(const JsonValue& value) {
    if (value.type != JsonType::String) {
        return {};
    }
    return value.string;
}

std::span<const JsonValuePtr> JsonArrayElements::List() const {
    if (!root_) {
        return {};
    }
    return JsonArrayOf(*root_);
}

}  // namespace velmora
