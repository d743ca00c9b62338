#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

// The ignore-list file's bytes written out by hand: the count of records, 4 bytes
// little-endian, then each record and its NUL. The tests' and the fuzzer's own model of
// the layout, independent of the code under test.
inline std::vector<std::uint8_t> IgnoreListFileBytes(const std::vector<std::string>& records) {
    std::vector<std::uint8_t> bytes;
    const auto count = static_cast<std::uint32_t>(records.size());
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    }
    for (const std::string& record : records) {
        bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace velmora::testing
