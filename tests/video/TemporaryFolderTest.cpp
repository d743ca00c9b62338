/*
 * Fills a base directory with the folder of a gone process, that of a live one and unrelated
 * names, then creates a TemporaryFolder there and checks which names remain during its life and
 * that its own goes afterwards.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/log/Log.h"
#include "tests/support/Fixtures.h"
#include "video/TemporaryFolder.h"

namespace velmora {
namespace {

// The id of a process that has ended and been reaped.
pid_t GonePid() {
    const pid_t pid = fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (pid == 0) {
        _exit(0);
    }
    // Until it is waited for, an ended child still holds its id and would look alive.
    waitpid(pid, nullptr, 0);
    return pid;
}

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TemporaryFolder, NamedForItsProcessAndTheFoldersOfGoneBoxesAreRemoved) {
    testing::TempDir base;
    const std::string gone = "velmora-" + std::to_string(GonePid()) + "-a1B2c3";
    const std::string alive = "velmora-1-Zz9Zz9";  // init never ends
    std::filesystem::create_directories(base / gone);
    // A file inside means the folder cannot be removed without emptying it first.
    std::ofstream(base / gone + "/temp_invio.mov") << "movie";
    // These three must survive: process 1 is running, "short" has five characters where the other
    // suffixes have six, and "notes" lacks the prefix.
    for (const std::string& name :
         {alive, std::string("velmora-123-short"), std::string("notes")}) {
        std::filesystem::create_directories(base / name);
    }
    platform::CapturedLog log;
    std::string own;
    {
        TemporaryFolder folder(log, base.Path().string());
        own = std::filesystem::path(folder.PathOf("x")).parent_path().filename().string();
        EXPECT_TRUE(own.starts_with("velmora-" + std::to_string(getpid()) + "-")) << own;
        EXPECT_EQ(Names(base.Path()),
                  (std::set<std::string>{own, alive, "velmora-123-short", "notes"}));
        EXPECT_TRUE(log.Contains(gone));
    }
    EXPECT_FALSE(std::filesystem::exists(base / own)) << "the folder goes with its object";
}

}  // namespace
}  // namespace velmora
