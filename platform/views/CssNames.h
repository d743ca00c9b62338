#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace velmora::platform {

// Names in style sheets and addresses compare without ASCII case.
inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A name as a style sheet writes it, without the blanks and quotes around it.
inline std::string_view UnquotedName(std::string_view text) {
    constexpr std::string_view kAround = " \t\r\n\f\"'";
    const auto first = text.find_first_not_of(kAround);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kAround) - first + 1);
}

}  // namespace velmora::platform
