/*
 * Checks the quoted includes of a source tree against a table that gives folders a level: a file
 * may include files of its own level or lower. FloorBreaches walks the tree, reads its sources
 * line by line and asks FloorOf for the level at both ends of an include. Paths are taken relative
 * to the root with forward slashes, because the table is written that way. A tree that keeps the
 * rules gives an empty list.
 */
#include "tests/floors/Floors.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>

namespace velmora::floors {
namespace {

namespace fs = std::filesystem;

struct Floor {
    std::string_view folder;
    int level;
};

// Bottom up. The log stands with the plain types so that everything may write to it.
constexpr int kImplementations = 2;
// Floors 3 to 6, from ui to box, may not include implementations. app, tools and assets stand
// above this range and may.
constexpr int kLowestSubsystem = 3;
constexpr int kHighestSubsystem = 6;
// The order of the rows does not affect a lookup, since the longest matching folder wins. A
// subfolder needs a row just when its level differs from its parent's: platform/media has none and
// takes 1 from platform.
constexpr std::array<Floor, 19> kFloors{{
    {"core", 0},
    {"platform/types", 0},
    {"platform/log", 0},
    {"platform", 1},
    {"platform/engine_sdl", kImplementations},
    {"platform/sdl", kImplementations},
    {"platform/media/gst", kImplementations},
    {"platform/device/linux", kImplementations},
    {"platform/http/curl", kImplementations},
    {"platform/location/geoclue", kImplementations},
    {"platform/social/graph", kImplementations},
    {"ui", 3},
    {"server", 4},
    {"video", 5},
    {"community", 5},
    {"box", 6},
    {"app", 7},
    {"tools", 8},
    {"assets", 8},
}};

constexpr std::array<std::string_view, 3> kOutsideTheFloors{"tests", "bench", "fuzz"};

// The slash after the folder is required, so platformer/Game.h is not under platform. The size
// test comes first and keeps the index in range.
bool IsUnder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool IsOutsideTheFloors(std::string_view path) {
    for (std::string_view folder : kOutsideTheFloors) {
        if (IsUnder(path, folder)) {
            return true;
        }
    }
    return false;
}

bool IsSource(const fs::path& file) {
    const fs::path extension = file.extension();
    return extension == ".cpp" || extension == ".h" || extension == ".hpp";
}

// Hidden folders and build trees hold no sources of ours.
bool IsSkipped(const fs::path& folder) {
    // The build test is by prefix and so covers names such as build-debug; out must match in full.
    const std::string name = folder.filename().string();
    return name.starts_with(".") || name.starts_with("build") || name == "out";
}

}  // namespace

std::optional<int> FloorOf(std::string_view path) {
    if (IsOutsideTheFloors(path)) {
        return std::nullopt;
    }
    std::optional<Floor> deepest;
    for (const Floor& floor : kFloors) {
        if (IsUnder(path, floor.folder) &&
            (!deepest || floor.folder.size() > deepest->folder.size())) {
            deepest = floor;
        }
    }
    if (!deepest) {
        return std::nullopt;
    }
    return deepest->level;
}

std::vector<std::string> FloorBreaches(const fs::path& root) {
    // Angle-bracket includes do not match, so system headers are left out.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> breaches;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory() && IsSkipped(it->path())) {
            // Must come before the loop's increment, which would otherwise step into the folder.
            it.disable_recursion_pending();
            continue;
        }
        const std::string file = fs::relative(it->path(), root).generic_string();
        if (!it->is_regular_file() || !IsSource(it->path()) || IsOutsideTheFloors(file)) {
            continue;
        }
        const std::optional<int> floor = FloorOf(file);
        if (!floor) {
            breaches.push_back(file + " stands on no floor");
            continue;
        }
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            // An include that names no file under the root is passed over.
            if (!std::regex_search(line, match, include) || !fs::exists(root / match[1].str())) {
                continue;
            }
            const std::string included = match[1].str();
            const std::optional<int> target = FloorOf(included);
            const std::string where = file + ":" + std::to_string(number) + " includes " + included;
            // Equal levels pass. A target without a floor, such as a file in tests/, is a breach.
            if (!target || *target > *floor) {
                breaches.push_back(where + ", which is not on a floor below");
            } else if (*target == kImplementations && *floor >= kLowestSubsystem &&
                       *floor <= kHighestSubsystem) {
                breaches.push_back(where + ", an implementation of a platform interface");
            }
        }
    }
    std::sort(breaches.begin(), breaches.end());
    return breaches;
}

}  // namespace velmora::floors
