/*
 * Checks the floor rules in three steps: the project's own tree must have no breaches, FloorOf
 * must place single paths, and FloorBreaches must report exact lines for a small tree. That tree
 * is written to a temporary folder, so it can hold breaches without touching the real sources. The
 * expected texts are compared word for word and change with the messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/floors/Floors.h"
#include "tests/support/TempDir.h"

namespace velmora::floors {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(Floors, NoIncludeOfTheTreeRunsUpwards) {
    // A bad include anywhere in the project fails this test, and the message lists the offending
    // lines.
    const std::vector<std::string> breaches = FloorBreaches(VELMORA_SOURCE_DIR);
    EXPECT_TRUE(breaches.empty()) << Joined(breaches);
}

TEST(Floors, TheDeepestFolderDecides) {
    // The two platform/media paths show the longest match at work: Media.h takes 1 from platform,
    // GstCore.h takes 2 from platform/media/gst.
    const std::vector<std::pair<std::string, std::optional<int>>> cases{
        {"core/AppContext.h", 0},
        {"platform/types/Geometry.h", 0},
        {"platform/log/Log.h", 0},
        {"platform/media/Media.h", 1},
        {"platform/media/gst/GstCore.h", 2},
        {"platform/device/linux/LinuxDevice.cpp", 2},
        {"server/codec/Base64.h", 4},
        {"tools/devserver/main.cpp", 8},
        {"platformer/Game.h", std::nullopt},
        {"tests/support/Fixtures.h", std::nullopt},
        {"bench/engine/FrameBench.cpp", std::nullopt},
    };
    for (const auto& [path, floor] : cases) {
        EXPECT_EQ(FloorOf(path), floor) << path;
    }
}

// A small tree on disk with one breach of each kind, and includes that are allowed.
class FloorsOfATree : public ::testing::Test {
  protected:
    void Write(const std::string& file, const std::string& text) {
        // An output stream does not create folders, so the parents are made first.
        fs::create_directories((root / file).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the tree is walked.
        std::ofstream(root / file) << text;
    }

    // Must be declared before root, which is initialised from it.
    testing::TempDir folder;
    const fs::path& root = folder.Path();
};

TEST_F(FloorsOfATree, ReportsUpwardIncludesImplementationsAndFilesWithoutAFloor) {
    Write("core/Context.h", "#pragma once\n#include \"app/Shell.h\"\n#include \"gone/Away.h\"\n");
    Write("app/Shell.h", "#include \"core/Context.h\"\n  #  include \"platform/sdl/Window.h\"\n");
    Write("platform/sdl/Window.h", "#include \"platform/types/Rect.h\"\n");
    Write("platform/types/Rect.h", "#include <vector>\n");
    // This include runs downwards, from 3 to 2, and is reported because it names an
    // implementation.
    Write("ui/Sprites.cpp", "#include \"platform/sdl/Window.h\"\n");
    Write("server/Link.cpp", "#include \"tests/support/Box.h\"\n");
    Write("tests/support/Box.h", "#include \"app/Shell.h\"\n");
    Write("misc/Loose.h", "#pragma once\n");
    // Skipped with its build folder; otherwise it would be reported as standing on no floor.
    Write("build/core/Generated.h", "#include \"app/Shell.h\"\n");

    EXPECT_EQ(FloorBreaches(root),
              (std::vector<std::string>{
                  "core/Context.h:2 includes app/Shell.h, which is not on a floor below",
                  "misc/Loose.h stands on no floor",
                  "server/Link.cpp:1 includes tests/support/Box.h, which is not on a "
                  "floor below",
                  "ui/Sprites.cpp:1 includes platform/sdl/Window.h, an implementation "
                  "of a platform interface",
              }));
}

}  // namespace
}  // namespace velmora::floors
