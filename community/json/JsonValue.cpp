/*
 * Builds the nodes of a JSON tree on the heap or in an arena, gives typed access to them, and
 * frees them. Each factory gets the room for its payload first, then the node that points to it; a
 * null arena means the heap for both. For a parsed text, JsonTreeRoot finally sets a heap node on
 * top that owns the arena. The storage mark in a node tells DestroyJsonValue whether to free it
 * piece by piece, with its arena, or not at all.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "community/json/Json.h"

namespace velmora {
namespace {

// The root of a parsed tree: a copy of its node, and the arena of the whole tree.
struct JsonRoot final : JsonValue {
    JsonRoot(const JsonValue& node, std::unique_ptr<JsonArena> memory)
        : JsonValue(node), arena(std::move(memory)) {}

    std::unique_ptr<JsonArena> arena;
};

// Sizes are kept in 32 bits, so a longer input throws here rather than wrap round: a length of
// 2^32 + 5 would otherwise be stored as 5.
std::uint32_t CheckedSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("a JSON string or array of 2^32 or more");
    }
    return static_cast<std::uint32_t>(size);
}

// Room for count items of T in arena, or on the heap when it is null; nothing is made
// there yet. It comes before the node that holds it, so that a node never holds less.
template <typename T>
T* Room(std::size_t count, JsonArena* arena) {
    return static_cast<T*>(arena != nullptr ? arena->Allocate(count * sizeof(T), alignof(T))
                                            : ::operator new(count * sizeof(T)));
}

}  // namespace

static_assert(sizeof(JsonValue) == 16, "a node is its type, a size and one word of storage");

JsonValue* JsonValue::NewNode(JsonType type, JsonArena* arena) {
    if (arena == nullptr) {
        return new JsonValue(type, Storage::Heap);
    }
    return new (arena->Allocate(sizeof(JsonValue), alignof(JsonValue)))
        JsonValue(type, Storage::Arena);
}

JsonValuePtr NewJsonNull(JsonArena* arena) {
    return JsonValuePtr(JsonValue::NewNode(JsonType::Null, arena));
}

JsonValuePtr NewJsonBoolean(bool value, JsonArena* arena) {
    JsonValuePtr node(JsonValue::NewNode(JsonType::Boolean, arena));
    node->boolean_ = value;
    return node;
}

JsonValuePtr NewJsonNumber(double value, JsonArena* arena) {
    JsonValuePtr node(JsonValue::NewNode(JsonType::Number, arena));
    node->number_ = value;
    return node;
}

// Each character is widened by value, so the byte 0xC3 becomes the wide character 0x00C3, which
// JsonStringToUtf8 later writes as the same byte. No NUL is added: only size_ tells where the text
// ends.
template <typename Char>
JsonValuePtr NewJsonString(const Char* begin, const Char* end, JsonArena* arena) {
    const std::uint32_t size = CheckedSize(static_cast<std::size_t>(end - begin));
    wchar_t* characters = Room<wchar_t>(size, arena);
    std::copy(begin, end, characters);
    JsonValuePtr node(JsonValue::NewNode(JsonType::String, arena));
    node->string_ = characters;
    node->size_ = size;
    return node;
}
// The template is defined in this file alone, so the reader can link only to the two forms made
// here: wide text, its buffer for strings with escapes included, and plain bytes.
template JsonValuePtr NewJsonString(const wchar_t*, const wchar_t*, JsonArena*);
template JsonValuePtr NewJsonString(const unsigned char*, const unsigned char*, JsonArena*);

JsonValuePtr NewJsonArray(std::span<JsonValuePtr> elements, JsonArena* arena) {
    const std::uint32_t size = CheckedSize(elements.size());
    JsonValuePtr* array = Room<JsonValuePtr>(size, arena);
    // The room is raw memory, so the pointers are constructed in it; assigning would take the
    // bytes there for an old value to release.
    std::uninitialized_move(elements.begin(), elements.end(), array);
    JsonValuePtr node(JsonValue::NewNode(JsonType::Array, arena));
    node->array_ = array;
    node->size_ = size;
    return node;
}

JsonValuePtr JsonValueFromObject(JsonMembers members) {
    // The arena is found through the allocator of the members, so that the map and its node share
    // one storage. With any other memory resource the cast gives null and both go on the heap.
    auto* arena = dynamic_cast<JsonArena*>(members.get_allocator().resource());
    auto* object = new (Room<JsonMembers>(1, arena)) JsonMembers(std::move(members));
    JsonValuePtr node(JsonValue::NewNode(JsonType::Object, arena));
    node->object_ = object;
    return node;
}

// The root passed in must lie in this arena. Its node stays there unused after the copy, and its
// payload is reached through the new node.
JsonValuePtr JsonTreeRoot(JsonValuePtr root, std::unique_ptr<JsonArena> arena) {
    auto* tree = new JsonRoot(*root, std::move(arena));
    // The copied node still bears the mark Arena; left so, DestroyJsonValue would pass over it and
    // the arena would never be freed.
    tree->storage_ = JsonValue::Storage::ArenaRoot;
    return JsonValuePtr(tree);
}

// Works from a list rather than by recursion, so deep nesting costs no stack. For a heap tree
// [[1],2], the outer array puts [1] and 2 on the list and is freed; then 2 goes, then [1], which
// adds 1.
void DestroyJsonValue(JsonValue* value) {
    using Storage = JsonValue::Storage;
    // Children are taken out of a node before it goes, so releasing one never reaches
    // below it.
    std::vector<JsonValue*> pending{value};
    while (!pending.empty()) {
        JsonValue* node = pending.back();
        pending.pop_back();
        if (node == nullptr || node->storage_ == Storage::Arena) {
            continue;  // a node in an arena goes with the arena
        }
        if (node->storage_ == Storage::ArenaRoot) {
            // The cast matters: deleting through the base type would not destroy the arena member,
            // and that is what gives back the rest of the tree.
            delete static_cast<JsonRoot*>(node);
            continue;
        }
        if (node->type_ == JsonType::String) {
            ::operator delete(node->string_);
        } else if (node->type_ == JsonType::Array) {
            for (JsonValuePtr& child : std::span(node->array_, node->size_)) {
                pending.push_back(child.release());
            }
            // The pointers are null after the release above, so destroying them frees no child a
            // second time.
            std::destroy_n(node->array_, node->size_);
            ::operator delete(node->array_);
        } else if (node->type_ == JsonType::Object) {
            for (auto& [name, child] : *node->object_) {
                pending.push_back(child.release());
            }
            std::destroy_at(node->object_);
            ::operator delete(node->object_);
        }
        delete node;
    }
}

std::wstring_view JsonValue::string() const {
    return type_ == JsonType::String ? std::wstring_view(string_, size_) : std::wstring_view();
}

std::span<const JsonValuePtr> JsonValue::array() const {
    if (type_ != JsonType::Array) {
        return {};
    }
    return {array_, size_};
}

// Another type gives one shared empty map, static so that the returned reference stays valid after
// the call.
const JsonMembers& JsonValue::object() const {
    static const JsonMembers none;
    return type_ == JsonType::Object ? *object_ : none;
}

std::span<const JsonValuePtr> JsonArrayOf(const JsonValue& value) {
    return value.array();
}

std::wstring_view JsonStringOf(const JsonValue& value) {
    return value.string();
}

std::span<const JsonValuePtr> JsonArrayElements::List() const {
    if (!root_) {
        return {};
    }
    return JsonArrayOf(*root_);
}

}  // namespace velmora
