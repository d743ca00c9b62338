#pragma once

#include <cstddef>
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
// refuses nesting deeper than JsonMaxNesting arrays and objects. Any thread; nothing is
// shared between calls.

struct JsonValue;

// Releases a value and everything below it. Never recurses, so the depth of a tree does
// not matter.
void DestroyJsonValue(JsonValue* value);

struct JsonValueDeleter {
    void operator()(JsonValue* value) const { DestroyJsonValue(value); }
};
// A value owns its children through these; releasing one releases its whole tree.
using JsonValuePtr = std::unique_ptr<JsonValue, JsonValueDeleter>;
using JsonMembers = std::pmr::map<std::pmr::wstring, JsonValuePtr, std::less<>>;

enum class JsonType : int { Null = 0, String = 1, Boolean = 2, Number = 3, Array = 4, Object = 5 };

// One node of the tree. Only the field of its type holds anything. A node and everything
// it holds come from one memory resource: a parsed tree lives in one arena that its root
// owns, so a value taken out of a parsed tree must not outlive the root.
struct JsonValue {
    explicit JsonValue(std::pmr::memory_resource* memory)
        : string(memory), array(memory), object(memory) {}
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    JsonType type = JsonType::Null;
    bool boolean = false;
    double number = 0;
    std::pmr::wstring string;
    std::pmr::vector<JsonValuePtr> array;
    JsonMembers object;  // ordered by name
    // Set on the root of a parsed tree only.
    std::unique_ptr<JsonArena> arena;
};

// A value of that type, made from memory (the plain heap unless told).
JsonValuePtr NewJsonValue(JsonType type,
                          std::pmr::memory_resource* memory = std::pmr::new_delete_resource());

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

// One value at cursor, which moves past it, made from memory; null on failure (the cursor
// is then unspecified). depth: the arrays and objects that enclose the value.
JsonValuePtr JsonParseValue(const wchar_t*& cursor, std::pmr::memory_resource* memory,
                            int depth = 0);

// One string body: cursor stands just after the opening quote and moves past the closing
// one. The characters are appended to out; false when the body is malformed.
bool JsonParseString(const wchar_t*& cursor, std::pmr::wstring& out);

// An object value, made from the members' memory, that takes the members over.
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
