#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "community/json/JsonArena.h"

namespace velmora {

// A small recursive-descent reader of JSON over wide characters. It reads the standard
// grammar, except that the literals true, false and null are read in any case, and it
// refuses nesting deeper than JsonMaxNesting arrays and objects. Any thread; calls share
// nothing but the memory their thread keeps from released trees for the next ones.

class JsonValue;

// Releases a value and everything below it. Never recurses, so the depth of a tree does
// not matter.
void DestroyJsonValue(JsonValue* value);

struct JsonValueDeleter {
    void operator()(JsonValue* value) const { DestroyJsonValue(value); }
};
// A value owns its children through these; releasing one releases its whole tree.
using JsonValuePtr = std::unique_ptr<JsonValue, JsonValueDeleter>;
using JsonMembers = std::pmr::map<std::pmr::wstring, JsonValuePtr, std::less<>>;

enum class JsonType : std::uint8_t {
    Null = 0,
    String = 1,
    Boolean = 2,
    Number = 3,
    Array = 4,
    Object = 5
};

// Values made in arena, or on the heap when it is null. A value made in an arena may hold
// only values of the same arena. A string or array has fewer than 2^32 characters or
// elements (std::length_error otherwise).
JsonValuePtr NewJsonNull(JsonArena* arena = nullptr);
JsonValuePtr NewJsonBoolean(bool value, JsonArena* arena = nullptr);
JsonValuePtr NewJsonNumber(double value, JsonArena* arena = nullptr);
// The characters [begin, end), wide or bytes, each as the wide character of the same value.
template <typename Char>
JsonValuePtr NewJsonString(const Char* begin, const Char* end, JsonArena* arena = nullptr);
// Takes the elements over.
JsonValuePtr NewJsonArray(std::span<JsonValuePtr> elements, JsonArena* arena = nullptr);
// The root of the tree made in arena, which then goes with the root.
JsonValuePtr JsonTreeRoot(JsonValuePtr root, std::unique_ptr<JsonArena> arena);

// One node of the tree: its type and the storage of that type only, so that a large tree
// stays small. Each field reads as empty, false or 0 on a value of another type. A node
// lives on the heap, released on its own with what it holds, or in an arena, released
// with the arena all at once; a parsed tree lives in one arena that its root owns, so a
// value taken out of a parsed tree must not outlive the root.
class JsonValue {
  public:
    JsonValue& operator=(const JsonValue&) = delete;

    JsonType type() const { return type_; }
    bool boolean() const { return type_ == JsonType::Boolean && boolean_; }
    double number() const { return type_ == JsonType::Number ? number_ : 0; }
    std::wstring_view string() const;
    std::span<const JsonValuePtr> array() const;
    const JsonMembers& object() const;  // ordered by name

  protected:
    // The root of a parsed tree is a copy of its node that also owns the arena.
    JsonValue(const JsonValue&) = default;

  private:
    enum class Storage : std::uint8_t { Heap, Arena, ArenaRoot };

    friend JsonValuePtr NewJsonNull(JsonArena* arena);
    friend JsonValuePtr NewJsonBoolean(bool value, JsonArena* arena);
    friend JsonValuePtr NewJsonNumber(double value, JsonArena* arena);
    template <typename Char>
    friend JsonValuePtr NewJsonString(const Char* begin, const Char* end, JsonArena* arena);
    friend JsonValuePtr NewJsonArray(std::span<JsonValuePtr> elements, JsonArena* arena);
    friend JsonValuePtr JsonValueFromObject(JsonMembers members);
    friend JsonValuePtr JsonTreeRoot(JsonValuePtr root, std::unique_ptr<JsonArena> arena);
    friend void DestroyJsonValue(JsonValue* value);

    JsonValue(JsonType type, Storage storage) : type_(type), storage_(storage) {}
    // A node of type in arena, or on the heap when it is null.
    static JsonValue* NewNode(JsonType type, JsonArena* arena);

    JsonType type_;
    Storage storage_;
    std::uint32_t size_ = 0;  // of a string's characters or an array's elements
    union {
        bool boolean_;
        double number_ = 0;
        wchar_t* string_;
        JsonValuePtr* array_;
        JsonMembers* object_;
    };
};

// More nested arrays and objects than this fail the parse: the text comes from the
// server, and every level is one more call on the stack.
constexpr int JsonMaxNesting = 256;

// The elements of a root array, in order, and the tree they belong to, which goes with
// this object.
class JsonArrayElements {
  public:
    JsonArrayElements() = default;
    explicit JsonArrayElements(JsonValuePtr root) : root_(std::move(root)) {}

    std::span<const JsonValuePtr> List() const;
    auto begin() const { return List().begin(); }
    auto end() const { return List().end(); }
    std::size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    const JsonValue& operator[](std::size_t i) const { return *List()[i]; }

  private:
    JsonValuePtr root_;
};

// The elements of the root when text (UTF-8, each byte widened to one wide character of
// the same value, up to its first NUL) is JSON whose root is an array; otherwise none.
JsonArrayElements ParseJsonArray(const std::string& text);

// One whole JSON text, with whitespace around the value; null when it is not JSON.
JsonValuePtr JsonParse(const wchar_t* text);

// One value at cursor, which moves past it, as a tree of its own; null on failure (the
// cursor is then unspecified). depth: the arrays and objects that enclose the value.
JsonValuePtr JsonParseValue(const wchar_t*& cursor, int depth = 0);

// One string body: cursor stands just after the opening quote and moves past the closing
// one. The characters are appended to out; false when the body is malformed.
bool JsonParseString(const wchar_t*& cursor, std::pmr::wstring& out);

// An object value that takes the members over, made in their memory when that is an arena
// and on the heap otherwise.
JsonValuePtr JsonValueFromObject(JsonMembers members);

// The value's array children; none for any other type.
std::span<const JsonValuePtr> JsonArrayOf(const JsonValue& value);
// The value's string; empty for any other type.
std::wstring_view JsonStringOf(const JsonValue& value);

// Each wide character back to the byte it was widened from, so a text reaches its user
// with the bytes that were read. A character above 255 (only a u escape makes one) is
// written as its UTF-8 bytes, a surrogate pair as the one character it stands for; a lone
// surrogate or a value beyond Unicode becomes U+FFFD.
std::string JsonStringToUtf8(std::wstring_view text);

// 0 when the first n characters of a and b are equal regardless of the case of the ASCII
// letters, stopping early at a NUL that both share; otherwise negative or positive as the
// lower-cased texts compare. Reads neither text past its first difference.
int CompareWideNoCase(const wchar_t* a, const wchar_t* b, std::size_t n);

}  // namespace velmora
