// The JSON reader against a plain model. The first byte picks the mode:
// - even: the rest is read as it is; the bytes (ParseJsonArray) and the same text widened
//   (JsonParse) give the same tree, and no tree is deeper than the nesting limit;
// - odd: the rest drives a generator that writes a JSON text, with varied whitespace,
//   letter case and escapes, and builds the tree that text stands for; the reader must
//   give that tree, numbers within rounding of the C library's strtod, and must refuse
//   exactly the texts nested deeper than the limit.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "community/json/Json.h"

namespace {

using velmora::JsonType;
using velmora::JsonValue;

// A broken property aborts the process, which libFuzzer reports as a crash and saves the input
// for.
void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Counts nested containers: a scalar is 0, an empty array 1, and [[5]] is 2. A child adds to its
// parent's count only through the deepest branch, so wide trees do not count as deep.
int Depth(const JsonValue& value) {
    int deepest = 0;
    for (const auto& child : value.array()) {
        deepest = std::max(deepest, Depth(*child));
    }
    for (const auto& [name, child] : value.object()) {
        deepest = std::max(deepest, Depth(*child));
    }
    const bool container = value.type() == JsonType::Array || value.type() == JsonType::Object;
    return deepest + (container ? 1 : 0);
}

// NaN compares unequal to itself, so without the second test two identical trees holding NaN would
// differ. Zero and negative zero count as equal here; Matches is stricter about the sign.
bool SameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Compares every accessor whatever the type, so a leftover value in a field the type does not use
// also counts as a difference. The size checks come first because the loops below index and
// advance b's children by a's count, or the reverse.
bool SameTree(const JsonValue& a, const JsonValue& b) {
    if (a.type() != b.type() || a.boolean() != b.boolean() || !SameNumber(a.number(), b.number()) ||
        a.string() != b.string() || a.array().size() != b.array().size() ||
        a.object().size() != b.object().size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.array().size(); ++i) {
        if (!SameTree(*a.array()[i], *b.array()[i])) {
            return false;
        }
    }
    auto ia = a.object().begin();
    for (auto ib = b.object().begin(); ib != b.object().end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameTree(*ia->second, *ib->second)) {
            return false;
        }
    }
    return true;
}

// Each byte as the wide character of the same value.
std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (const char c : text) {
        // Going through unsigned char keeps bytes from 128 up positive: 0xE9 becomes 0x00E9. A
        // direct cast would sign-extend it where char is signed.
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

void ReadAsItIs(const std::string& text) {
    const std::wstring wide = Widen(text);
    // Only a pointer is passed, so the wide text ends at its first NUL.
    const auto whole = velmora::JsonParse(wide.c_str());
    const auto elements = velmora::ParseJsonArray(text);
    if (whole) {
        Check(Depth(*whole) <= velmora::JsonMaxNesting);
    }
    // A refused text, or one whose root is not an array, must give no elements at all. That also
    // keeps the loop below from touching a null whole, since it then runs zero times.
    const bool array = whole && whole->type() == JsonType::Array;
    Check(elements.size() == (array ? whole->array().size() : 0));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Check(SameTree(elements[i], *whole->array()[i]));
    }
}

// What a generated text stands for.
struct Model {
    // Null is the default, so the generator's null branch only has to write the word.
    JsonType type = JsonType::Null;
    bool boolean = false;
    double number = 0;  // strtod's reading of the number's text
    std::wstring string;
    std::vector<Model> array;
    // The sorted order of names matters: Matches walks this map in step with the reader's object.
    std::map<std::wstring, Model> object;
};

class Generator {
  public:
    // Keeps a reference, so the provider must outlive the generator.
    explicit Generator(FuzzedDataProvider& bytes) : bytes_(bytes) {}

    // depth: the arrays and objects around the value, this one included if it is one.
    Model Value(std::string& text, int depth) {
        Model model;
        // Past depth 300 only scalars are drawn, which bounds the recursion here. Exhausted input
        // also ends it: the provider then returns the low end of each range, so kind is 0 and a
        // plain false is written.
        const int kind = bytes_.ConsumeIntegralInRange(0, depth > 300 ? 3 : 5);
        // Only containers raise the depth, matching Depth, where scalars count 0. With the root at
        // depth 1, [[5]] records 2, though the 5 is visited at depth 3.
        if (kind >= 4) {
            deepest_ = std::max(deepest_, depth);
        }
        if (kind == 0) {
            model.type = JsonType::Boolean;
            model.boolean = bytes_.ConsumeBool();
            text += AnyCase(model.boolean ? "true" : "false");
        } else if (kind == 1) {
            text += AnyCase("null");
        } else if (kind == 2) {
            model.type = JsonType::String;
            String(text, model.string);
        } else if (kind == 3) {
            model.type = JsonType::Number;
            Number(text, model.number);
        } else if (kind == 4) {
            model.type = JsonType::Array;
            text += '[';
            const int count = bytes_.ConsumeIntegralInRange(0, 4);
            for (int i = 0; i < count; ++i) {
                // The comma goes before every element but the first, so no trailing comma appears.
                // Two elements give [ v , v ] with optional whitespace at each gap.
                text += i == 0 ? Space() : "," + Space();
                model.array.push_back(Value(text, depth + 1));
                text += Space();
            }
            text += count == 0 ? Space() + "]" : "]";
        } else {
            model.type = JsonType::Object;
            text += '{';
            const int count = bytes_.ConsumeIntegralInRange(0, 4);
            for (int i = 0; i < count; ++i) {
                text += i == 0 ? Space() : "," + Space();
                std::wstring name;
                String(text, name);
                text += Space() + ":" + Space();
                // A repeated name keeps the last value: {"a":1,"a":2} stands for one member a with
                // 2, and the reader is held to that.
                model.object.insert_or_assign(name, Value(text, depth + 1));
                text += Space();
            }
            text += count == 0 ? Space() + "}" : "}";
        }
        return model;
    }

    int Deepest() const { return deepest_; }

    std::string Space() {
        static const char kSpaces[] = " \t\r\n";
        std::string space;
        // Continues only on a drawn 3, so exhausted input, which yields 0, stops the loop.
        while (bytes_.ConsumeIntegralInRange(0, 3) == 3) {
            space += kSpaces[bytes_.ConsumeIntegralInRange(0, 3)];
        }
        return space;
    }

  private:
    // The word must be all lowercase a to z, since the case change is plain arithmetic: 't' is 116
    // - 97 + 65 = 84, 'T'.
    std::string AnyCase(std::string word) {
        for (char& c : word) {
            if (bytes_.ConsumeBool()) {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return word;
    }

    // Writes the quoted text and appends what it stands for to value, which callers pass in empty.
    // Names and string values both come from here.
    void String(std::string& text, std::wstring& value) {
        // The two tables pair up by index, so they must change together: index 3 writes \b and
        // stands for a backspace.
        static const char kEscapes[] = "\"\\/bfnrt";
        static const wchar_t kEscaped[] = L"\"\\/\b\f\n\r\t";
        text += '"';
        const int length = bytes_.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < length; ++i) {
            const int kind = bytes_.ConsumeIntegralInRange(0, 3);
            if (kind == 0) {
                const int e = bytes_.ConsumeIntegralInRange(0, 7);
                text += '\\';
                text += kEscapes[e];
                value += kEscaped[e];
            } else if (kind == 1) {
                // Any 16-bit unit may come up, including 0 and lone surrogate halves; each stands
                // for one wide character, with no joining of pairs.
                const auto unit = bytes_.ConsumeIntegral<std::uint16_t>();
                static const char kHex[] = "0123456789abcdef0123456789ABCDEF";
                const int letters = bytes_.ConsumeBool() ? 16 : 0;
                text += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4) {
                    // The offset of 16 selects the uppercase half of the table. For unit 0x0A3F
                    // the indexes are 16, 26, 19 and 31, giving 0A3F; without it, 0a3f.
                    text += kHex[letters + (unit >> shift & 15)];
                }
                value += static_cast<wchar_t>(unit);
            } else {
                // A raw byte: a tab, or anything from 32 up but the quote and backslash.
                auto byte = bytes_.ConsumeIntegral<unsigned char>();
                // Control bytes must not stay raw: a NUL would cut the text short when it is
                // passed as a pointer. A raw quote would end the string early and a backslash
                // would start an escape.
                if (byte < 32) {
                    byte = '\t';
                } else if (byte == '"' || byte == '\\') {
                    byte = 'x';
                }
                text += static_cast<char>(byte);
                value += static_cast<wchar_t>(byte);
            }
        }
        text += '"';
    }

    void Number(std::string& text, double& value) {
        std::string number = bytes_.ConsumeBool() ? "-" : "";
        const int integer = bytes_.ConsumeIntegralInRange(0, 20);
        // Zero digits means a lone 0, and otherwise the first digit is 1 to 9, so no number has a
        // leading zero.
        number += integer == 0 ? "0" : std::to_string(bytes_.ConsumeIntegralInRange(1, 9));
        for (int i = 1; i < integer; ++i) {
            number += static_cast<char>('0' + bytes_.ConsumeIntegralInRange(0, 9));
        }
        // The point is written only when at least one digit follows it.
        if (const int fraction = bytes_.ConsumeIntegralInRange(0, 12); fraction > 0) {
            number += '.';
            for (int i = 0; i < fraction; ++i) {
                number += static_cast<char>('0' + bytes_.ConsumeIntegralInRange(0, 9));
            }
        }
        if (bytes_.ConsumeBool()) {
            number += bytes_.ConsumeBool() ? 'e' : 'E';
            const int sign = bytes_.ConsumeIntegralInRange(0, 2);
            number += sign == 0 ? "" : sign == 1 ? "+" : "-";
            // Exponents up to 400 go beyond a double's range on purpose of coverage: 1e400 reads
            // as infinity and 1e-400 as 0.
            number += std::to_string(bytes_.ConsumeIntegralInRange(0, 400));
        }
        value = std::strtod(number.c_str(), nullptr);
        text += number;
    }

    FuzzedDataProvider& bytes_;
    int deepest_ = 0;
};

// Numbers are summed digit by digit, so they may differ from strtod in the last bits; near
// the ends of a double's range the two may round to 0 or infinity differently.
bool Matches(const JsonValue& value, const Model& model) {
    if (value.type() != model.type) {
        return false;
    }
    switch (model.type) {
        case JsonType::Null:
            return true;
        case JsonType::Boolean:
            return value.boolean() == model.boolean;
        case JsonType::String:
            return value.string() == model.string;
        case JsonType::Number: {
            // Checked apart from the value because -0 equals 0 in a comparison; the text -0 must
            // give a negative zero.
            if (std::signbit(value.number()) != std::signbit(model.number)) {
                return false;
            }
            const double magnitude = std::abs(model.number);
            // Where strtod gives 0 or infinity the reader must give exactly that, as a relative
            // tolerance has no meaning there.
            if (magnitude == 0 || std::isinf(magnitude)) {
                return value.number() == model.number;
            }
            if (magnitude < 1e-290 || magnitude > 1e290) {
                return true;
            }
            // The tolerance is relative: for 250 the reader may be off by 2.5e-10.
            return std::abs(value.number() - model.number) <= magnitude * 1e-12;
        }
        case JsonType::Array:
            if (value.array().size() != model.array.size()) {
                return false;
            }
            for (std::size_t i = 0; i < model.array.size(); ++i) {
                if (!Matches(*value.array()[i], model.array[i])) {
                    return false;
                }
            }
            return true;
        case JsonType::Object: {
            if (value.object().size() != model.object.size()) {
                return false;
            }
            // Relies on the reader's object iterating its names in the same order as the model's
            // map. The equal sizes checked above keep the iterator in range.
            auto it = value.object().begin();
            for (const auto& [name, member] : model.object) {
                if (std::wstring_view(it->first) != name || !Matches(*it->second, member)) {
                    return false;
                }
                ++it;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The mode byte is read next, so an empty input has to leave first.
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        ReadAsItIs(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        return 0;
    }
    FuzzedDataProvider bytes(data + 1, size - 1);
    Generator generator(bytes);
    std::string text = generator.Space();
    const Model model = generator.Value(text, 1);
    text += generator.Space();

    const std::wstring wide = Widen(text);
    const auto value = velmora::JsonParse(wide.c_str());
    // A text that is too deep must be refused outright, not returned as a partial tree.
    if (generator.Deepest() > velmora::JsonMaxNesting) {
        Check(!value);
        return 0;
    }
    Check(value && Matches(*value, model));
    return 0;
}
