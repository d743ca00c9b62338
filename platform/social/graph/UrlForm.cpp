/*
 * Converts between a map of fields and form text. Encoding escapes names and values before it
 * joins them. Decoding splits at "&" and "=" first and unescapes afterwards, so an escaped
 * separator inside a value never splits it.
 */
#include "platform/social/graph/UrlForm.h"

#include <cctype>

namespace velmora::platform {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // FormEncode writes a space as "%20" and a plus as "%2B", so a bare "+" can only mean
            // a space in its own output.
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Two hex digits make one byte: "%2B" gives 2 * 16 + 11 = 43, which is "+".
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // The unsigned byte keeps isalnum defined and the shifts in range for bytes above 127.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::string FormEncode(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) {
            out.push_back('&');
        }
        out += PercentEncode(name) + "=" + PercentEncode(value);
    }
    return out;
}

std::map<std::string, std::string> FormDecode(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        const std::size_t equals = pair.find('=');
        // A pair without "=" becomes a name with an empty value; emplace leaves an earlier entry
        // of the same name untouched.
        fields.emplace(PercentDecode(pair.substr(0, equals)),
                       equals == std::string_view::npos ? std::string()
                                                        : PercentDecode(pair.substr(equals + 1)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return fields;
}

}  // namespace velmora::platform
