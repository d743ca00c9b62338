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
JsonValuePtr ReadNumber(const Char*& cursor, JsonArena* arena) {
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
    value = ScaleByPowerOfTen(value, exponent + dropped);
    cursor = p;
    return NewJsonNumber(negative ? -value : value, arena);
}

// Each character of [begin, end) as the wide character of the same value.
template <typename Char>
void AppendRun(std::pmr::wstring& out, const Char* begin, const Char* end) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(end - begin));
    std::copy(begin, end, out.begin() + static_cast<std::ptrdiff_t>(at));
}

// The end of the characters from p that a string holds as they stand: the first quote,
// backslash, or control character other than tab (the NUL at the end of the text too).
template <typename Char>
const Char* PlainRunEnd(const Char* p) {
    for (std::uint32_t c = Code(*p); c != '"' && c != '\\' && (c >= 32 || c == '\t');
         c = Code(*++p)) {
    }
    return p;
}

template <typename Char>
bool ReadString(const Char*& cursor, std::pmr::wstring& out) {
    const Char* p = cursor;
    for (;;) {
        const Char* run = p;
        p = PlainRunEnd(p);
        AppendRun(out, run, p);
        if (Code(*p) == '"') {
            cursor = p + 1;
            return true;
        }
        if (Code(*p) == '\\') {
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
            ++p;
            continue;
        }
        return false;  // the end of the text (NUL) or a raw control character
    }
}

// Reads the values of one text into arena. The elements of the arrays being read wait on
// one stack and move into their array, sized once, at its closing bracket. A string goes
// straight into the arena when it holds no escape, through one buffer otherwise.
template <typename Char>
class Reader {
  public:
    explicit Reader(JsonArena* arena) : arena_(arena) {}

    JsonValuePtr Value(const Char*& cursor, int depth);

  private:
    JsonValuePtr Array(const Char*& cursor, int depth);
    JsonValuePtr Object(const Char*& cursor, int depth);

    JsonArena* const arena_;
    std::vector<JsonValuePtr> elements_;
    std::pmr::wstring string_;
};

template <typename Char>
JsonValuePtr Reader<Char>::Value(const Char*& cursor, int depth) {
    const std::uint32_t c = Code(*cursor);
    if (c == '"') {
        const Char* p = cursor + 1;
        const Char* end = PlainRunEnd(p);
        if (Code(*end) == '"') {
            cursor = end + 1;
            return NewJsonString(p, end, arena_);
        }
        // The run read so far goes into the buffer as it is; the rest is read from its end.
        string_.clear();
        AppendRun(string_, p, end);
        if (!ReadString(end, string_)) {
            return nullptr;
        }
        cursor = end;
        return NewJsonString(string_.data(), string_.data() + string_.size(), arena_);
    }
    // A text shorter than the literal differs from it at its NUL at the latest.
    if (json_detail::CompareNoCase(cursor, L"true", 4) == 0 ||
        json_detail::CompareNoCase(cursor, L"false", 5) == 0) {
        const bool value = c == 't' || c == 'T';
        cursor += value ? 4 : 5;
        return NewJsonBoolean(value, arena_);
    }
    if (json_detail::CompareNoCase(cursor, L"null", 4) == 0) {
        cursor += 4;
        return NewJsonNull(arena_);
    }
    if (c == '-' || IsDigit(*cursor)) {
        return ReadNumber(cursor, arena_);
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
    JsonValuePtr array = NewJsonArray(std::span(elements_).subspan(first), arena_);
    elements_.resize(first);
    cursor = p + 1;
    return array;
}

template <typename Char>
JsonValuePtr Reader<Char>::Object(const Char*& cursor, int depth) {
    const Char* p = cursor + 1;
    SkipWhitespace(p);
    JsonMembers members(arena_);
    if (Code(*p) != '}') {
        for (;;) {
            if (Code(*p) != '"') {
                return nullptr;
            }
            ++p;
            std::pmr::wstring name(arena_);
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

// One value at cursor as a tree that owns its arena.
template <typename Char>
JsonValuePtr ReadTree(const Char*& cursor, int depth) {
    auto arena = std::make_unique<JsonArena>();
    JsonValuePtr value = Reader<Char>(arena.get()).Value(cursor, depth);
    if (!value) {
        return nullptr;
    }
    return JsonTreeRoot(std::move(value), std::move(arena));
}

// One whole text.
template <typename Char>
JsonValuePtr ReadText(const Char* text) {
    const Char* p = text;
    SkipWhitespace(p);
    if (Code(*p) == 0) {
        return nullptr;
    }
    JsonValuePtr value = ReadTree(p, 0);
    if (!value) {
        return nullptr;
    }
    SkipWhitespace(p);
    if (Code(*p) != 0) {
        return nullptr;
    }
    return value;
}

}  // namespace

bool JsonParseString(const wchar_t*& cursor, std::pmr::wstring& out) {
    return ReadString(cursor, out);
}

JsonValuePtr JsonParseValue(const wchar_t*& cursor, int depth) {
    return ReadTree(cursor, depth);
}

JsonValuePtr JsonParse(const wchar_t* text) {
    return ReadText(text);
}

JsonArrayElements ParseJsonArray(const std::string& text) {
    JsonValuePtr root = ReadText(reinterpret_cast<const unsigned char*>(text.c_str()));
    if (!root || root->type() != JsonType::Array) {
        return {};
    }
    return JsonArrayElements(std::move(root));
}

}  // namespace velmora
