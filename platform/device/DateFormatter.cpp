/*
 * Turns a time point into local calendar text by walking the pattern from left to right: at each
 * position the table of field letters is tried, a match is replaced by its zero-padded value, and
 * a character that starts no field is copied through.
 */
#include "platform/device/DateFormatter.h"

#include <array>
#include <ctime>

namespace velmora::platform {
namespace {

struct Field {
    std::string_view letters;
    int std::tm::*member;
    // Added to the std::tm value, which counts years from 1900 and months from 0: tm_year 126
    // prints as 2026, tm_mon 0 as 01.
    int offset;
    int width;
};

constexpr std::array<Field, 6> kFields{{
    {"yyyy", &std::tm::tm_year, 1900, 4},
    {"MM", &std::tm::tm_mon, 1, 2},
    {"dd", &std::tm::tm_mday, 0, 2},
    {"HH", &std::tm::tm_hour, 0, 2},
    {"mm", &std::tm::tm_min, 0, 2},
    {"ss", &std::tm::tm_sec, 0, 2},
}};

std::string Padded(int value, int width) {
    std::string digits = std::to_string(value);
    // Pads but does not cut: 7 at width 2 gives "07", while a longer number keeps all its digits.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

}  // namespace

std::string FormatLocalDate(std::chrono::system_clock::time_point when, std::string_view pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // A time the C library cannot convert gives an empty string.
    if (localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    std::string text;
    while (!pattern.empty()) {
        bool matched = false;
        for (const Field& field : kFields) {
            if (pattern.starts_with(field.letters)) {
                text += Padded(local.*field.member + field.offset, field.width);
                pattern.remove_prefix(field.letters.size());
                matched = true;
                break;
            }
        }
        if (!matched) {
            text.push_back(pattern.front());
            pattern.remove_prefix(1);
        }
    }
    return text;
}

}  // namespace velmora::platform
