#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

// The settings file's bytes written out by hand: channel, colour theme, the nickname and
// its NUL, the agreement value; integers 4 bytes little-endian. The tests' and the
// fuzzer's own model of the layout, independent of the code under test.
inline std::vector<std::uint8_t> SettingsFileBytes(int channel, int colourTheme,
                                                   const std::string& nickname, int eula) {
    std::vector<std::uint8_t> bytes;
    auto integer = [&](int value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        }
    };
    integer(channel);
    integer(colourTheme);
    bytes.insert(bytes.end(), nickname.begin(), nickname.end());
    bytes.push_back(0);
    integer(eula);
    return bytes;
}

}  // namespace velmora::testing
