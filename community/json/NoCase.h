#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::json_detail {

// The comparison of CompareWideNoCase over any two character types, so that the reader of
// widened bytes can compare the bytes themselves.
template <typename A, typename B>
int CompareNoCase(const A* a, const B* b, std::size_t n) {
    auto lower = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t la = lower(static_cast<std::uint32_t>(a[i]));
        const std::uint32_t lb = lower(static_cast<std::uint32_t>(b[i]));
        if (la != lb) {
            return la < lb ? -1 : 1;
        }
        if (la == 0) {
            return 0;
        }
    }
    return 0;
}

}  // namespace velmora::json_detail
