#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "community/json/Json.h"
#include "community/json/JsonArena.h"
#include "community/json/NoCase.h"

// The reader is written over any character type: wide characters for JsonParse, and the
// bytes of a UTF-8 text for ParseJsonArray, which reads each byte as the wide character of
// the same value without making a widened copy of the text.

namespace velmora {
namespace {

template <typename Char>
std::uint32_t Code(Char c) {
    return static_cast<std::uint32_t>(c);
}

template <typename Char>
void SkipWhitespace(const Char*& p) {
    while (Code(*p) == ' ' || Code(*p) == '\n' || Code(*p) == '\r' || Code(*p) == '\t') {
        ++p;
    }
}

template <typename Char>
bool IsDigit(Char c) {
    return Code(c) >= '0' && Code(c) <= '9';
}

template <typename Char>
int Digit(Char c) {
    return static_cast<int>(Code(c) - '0');
}

template <typename Char>
int HexDigit(Char c) {
    const std::uint32_t u = Code(c);
    if (u >= '0' && u <= '9') {
        return static_cast<int>(u - '0');
    }
    if (u >= 'a' && u <= 'f') {
        return static_cast<int>(u - 'a' + 10);
    }
    if (u >= 'A' && u <= 'F') {
        return static_cast<int>(u - 'A' + 10);
    }
    return -1;
}

// m times ten to the power e, in steps that keep every intermediate finite while the
// result can still be: 0.0001e310 is 1e306, not infinity.
double ScaleByPowerOfTen(double m, long e) {
    constexpr long kStep = DBL_MAX_10_EXP;
    if (m == 0) {
        return m;
    }
    for (; e > kStep && std::isfinite(m); e -= kStep) {
        m *= std::pow(10.0, kStep);
    }
    for (; e < -kStep && m != 0; e += kStep) {
        m /= std::pow(10.0, kStep);
    }
    return e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
}

// The number at cursor, which starts with a minus sign or a digit. The integer part is
// accumulated digit by digit, the k-th fraction digit weighs 0.1 multiplied k times, and
// the exponent scales the sum. A value beyond a double's range is infinite, one below it 0.
template <typename Char>
JsonValuePtr ReadNumber(const Char*& cursor, std::pmr::memory_resource* memory) {
    // Far beyond any double; bounds the exponent's arithmetic.
    constexpr long kExponentCap = 100000;
    const Char* p = cursor;
    const bool negative = Code(*p) == '-';
    if (negative) {
        ++p;
    }
    if (!IsDigit(*p)) {
        return nullptr;
    }
    double value = 0;
    // Integer digits past the point where one more would overflow are counted, not added,
    // so that a long integer part with a negative exponent keeps its value.
    long dropped = 0;
    if (Code(*p) == '0') {
        ++p;
    } else {
        for (; IsDigit(*p); ++p) {
            if (value < DBL_MAX / 100) {
                value = value * 10 + Digit(*p);
            } else {
                dropped = std::min(dropped + 1, kExponentCap);
            }
        }
    }
    if (Code(*p) == '.') {
        ++p;
        if (!IsDigit(*p)) {
            return nullptr;
        }
        double weight = 1;
        for (; IsDigit(*p); ++p) {
            weight *= 0.1;
            value += Digit(*p) * weight;
        }
    }
    long exponent = 0;
    if (Code(*p) == 'e' || Code(*p) == 'E') {
        ++p;
        const bool negativeExponent = Code(*p) == '-';
        if (Code(*p) == '-' || Code(*p) == '+') {
            ++p;
        }
        if (!IsDigit(*p)) {
            return nullptr;
        }
        for (; IsDigit(*p); ++p) {
            exponent = std::min(exponent * 10 + Digit(*p), kExponentCap);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    JsonValuePtr number = NewJsonValue(JsonType::Number, memory);
    number->number = ScaleByPowerOfTen(value, exponent + dropped);
    if (negative) {
        number->number = -number->number;
    }
    cursor = p;
    return number;
}

template <typename Char>
bool ReadString(const Char*& cursor, std::pmr::wstring& out) {
    const Char* p = cursor;
    const Char* run = p;  // plain characters not yet appended
    for (;;) {
        const std::uint32_t c = Code(*p);
        if (c == '"') {
            out.append(run, p);
            cursor = p + 1;
            return true;
        }
        if (c == '\\') {
            out.append(run, p);
            ++p;
            switch (Code(*p)) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(static_cast<wchar_t>(Code(*p)));
                    break;
                case 'b':
                    out.push_back(L'\b');
                    break;
                case 'f':
                    out.push_back(L'\f');
                    break;
                case 'n':
                    out.push_back(L'\n');
                    break;
                case 'r':
                    out.push_back(L'\r');
                    break;
                case 't':
                    out.push_back(L'\t');
                    break;
                case 'u': {
                    // Stops at the first character that is not a digit, so a NUL ends it.
                    std::uint32_t unit = 0;
                    for (int i = 1; i <= 4; ++i) {
                        const int digit = HexDigit(p[i]);
                        if (digit < 0) {
                            return false;
                        }
                        unit = unit << 4 | static_cast<std::uint32_t>(digit);
                    }
                    out.push_back(static_cast<wchar_t>(unit));
                    p += 4;
                    break;
                }
                default:  // a NUL too
                    return false;
            }
            run = ++p;
            continue;
        }
        if (c < 32 && c != '\t') {
            return false;  // the end of the text (NUL) or a raw control character
        }
        ++p;
    }
}

// Reads the values of one text. The elements of the arrays being read wait on one stack
// and move into their array, sized once, at its closing bracket.
template <typename Char>
class Reader {
  public:
    explicit Reader(std::pmr::memory_resource* memory) : memory_(memory) {}

    JsonValuePtr Value(const Char*& cursor, int depth);

  private:
    JsonValuePtr Array(const Char*& cursor, int depth);
    JsonValuePtr Object(const Char*& cursor, int depth);

    std::pmr::memory_resource* const memory_;
    std::vector<JsonValuePtr> elements_;
};

template <typename Char>
JsonValuePtr Reader<Char>::Value(const Char*& cursor, int depth) {
    const std::uint32_t c = Code(*cursor);
    if (c == '"') {
        const Char* p = cursor + 1;
        JsonValuePtr string = NewJsonValue(JsonType::String, memory_);
        if (!ReadString(p, string->string)) {
            return nullptr;
        }
        cursor = p;
        return string;
    }
    // A text shorter than the literal differs from it at its NUL at the latest.
    if (json_detail::CompareNoCase(cursor, L"true", 4) == 0 ||
        json_detail::CompareNoCase(cursor, L"false", 5) == 0) {
        JsonValuePtr boolean = NewJsonValue(JsonType::Boolean, memory_);
        boolean->boolean = c == 't' || c == 'T';
        cursor += boolean->boolean ? 4 : 5;
        return boolean;
    }
    if (json_detail::CompareNoCase(cursor, L"null", 4) == 0) {
        cursor += 4;
        return NewJsonValue(JsonType::Null, memory_);
    }
    if (c == '-' || IsDigit(*cursor)) {
        return ReadNumber(cursor, memory_);
    }
    if ((c == '[' || c == '{') && depth >= JsonMaxNesting) {
        return nullptr;
    }
    if (c == '[') {
        return Array(cursor, depth);
    }
    if (c == '{') {
        return Object(cursor, depth);
    }
    return nullptr;
}

template <typename Char>
JsonValuePtr Reader<Char>::Array(const Char*& cursor, int depth) {
    const Char* p = cursor + 1;
    SkipWhitespace(p);
    const std::size_t first = elements_.size();
    if (Code(*p) != ']') {
        for (;;) {
            JsonValuePtr element = Value(p, depth + 1);
            if (!element) {
                return nullptr;
            }
            elements_.push_back(std::move(element));
            SkipWhitespace(p);
            if (Code(*p) == ']') {
                break;
            }
            if (Code(*p) != ',') {
                return nullptr;
            }
            ++p;
            SkipWhitespace(p);
        }
    }
    JsonValuePtr array = NewJsonValue(JsonType::Array, memory_);
    array->array.reserve(elements_.size() - first);
    for (std::size_t i = first; i < elements_.size(); ++i) {
        array->array.push_back(std::move(elements_[i]));
    }
    elements_.resize(first);
    cursor = p + 1;
    return array;
}

template <typename Char>
JsonValuePtr Reader<Char>::Object(const Char*& cursor, int depth) {
    const Char* p = cursor + 1;
    SkipWhitespace(p);
    JsonMembers members(memory_);
    if (Code(*p) != '}') {
        for (;;) {
            if (Code(*p) != '"') {
                return nullptr;
            }
            ++p;
            std::pmr::wstring name(memory_);
            if (!ReadString(p, name)) {
                return nullptr;
            }
            SkipWhitespace(p);
            if (Code(*p) != ':') {
                return nullptr;
            }
            ++p;
            SkipWhitespace(p);
            JsonValuePtr member = Value(p, depth + 1);
            if (!member) {
                return nullptr;
            }
            // The last of repeated names wins; the earlier value is released.
            members.insert_or_assign(std::move(name), std::move(member));
            SkipWhitespace(p);
            if (Code(*p) == '}') {
                break;
            }
            if (Code(*p) != ',') {
                return nullptr;
            }
            ++p;
            SkipWhitespace(p);
        }
    }
    cursor = p + 1;
    return JsonValueFromObject(std::move(members));
}

// One whole text; the tree lives in an arena that its root owns.
template <typename Char>
JsonValuePtr ReadText(const Char* text) {
    const Char* p = text;
    SkipWhitespace(p);
    if (Code(*p) == 0) {
        return nullptr;
    }
    auto arena = std::make_unique<JsonArena>();
    JsonValuePtr value = Reader<Char>(arena.get()).Value(p, 0);
    if (!value) {
        return nullptr;
    }
    SkipWhitespace(p);
    if (Code(*p) != 0) {
        return nullptr;
    }
    value->arena = std::move(arena);
    return value;
}

}  // namespace

bool JsonParseString(const wchar_t*& cursor, std::pmr::wstring& out) {
    return ReadString(cursor, out);
}

JsonValuePtr JsonParseValue(const wchar_t*& cursor, std::pmr::memory_resource* memory, int depth) {
    return Reader<wchar_t>(memory).Value(cursor, depth);
}

JsonValuePtr JsonParse(const wchar_t* text) {
    return ReadText(text);
}

JsonArrayElements ParseJsonArray(const std::string& text) {
    JsonValuePtr root = ReadText(reinterpret_cast<const unsigned char*>(text.c_str()));
    if (!root || root->type != JsonType::Array) {
        return {};
    }
    return JsonArrayElements(std::move(root));
}

}  // namespace velmora
