#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::floors {

// The floor of a file by the deepest folder of the table that holds it; none for a file
// outside every floor. tests/, bench/ and fuzz/ stand outside the floors.
std::optional<int> FloorOf(std::string_view path);

// Every C++ source and header under root outside tests/, bench/ and fuzz/: one line for
// each include of a file of a higher floor, each include of an implementation of a
// platform interface from a subsystem, and each file that has no floor; in order.
std::vector<std::string> FloorBreaches(const std::filesystem::path& root);

}  // namespace velmora::floors
