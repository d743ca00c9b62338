/*
 * Tests the settings file velmora.hlv: its exact bytes, start-up over a good, short, unreadable or
 * missing file, and writes that fail. InitSettings sets the start-up values, takes over what the
 * file holds and creates a missing file; SettingsFile reads into AppState on "Leggi" and writes
 * AppState out on "Scrivi". Expected files are built with SettingsFileBytes from channel, theme,
 * nickname and agreement. Contexts get a fresh folder, so no test sees another's file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/SettingsFile.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/TestServices.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBytes;
using testing::SettingsFileBytes;
using testing::WriteBytes;

// A context whose engine writes into a fresh folder.
struct SettingsContext {
    // The order of the members matters: dataDir is made from folder, services from log and
    // dataDir, and context from services. Destruction runs the other way, so the folder goes last.
    testing::TempDir folder;
    std::string dataDir = folder / "data";
    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    testing::TestServices services{{.log = log,
                                    .engine = std::make_shared<platform::Engine>(
                                        platform::EngineConfig{folder / "bundle", dataDir, log})}};
    AppContext context{Settings{}, services.platform};

    std::string Path() const { return dataDir + "/velmora.hlv"; }
};

TEST(SettingsFile, FirstStartCreatesTheNineteenByteFile) {
    SettingsContext s;
    InitSettings(s.context);
    // Channel and theme take four bytes each, lowest byte first, then come the nickname with its
    // NUL and the agreement in four bytes: 4 + 4 + 7 + 4 = 19.
    EXPECT_EQ(ReadBytes(s.Path()),
              (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 'N', 'o', 'n', 'a', 'm', 'e', 0, 0, 0, 0, 0}));
    const AppStateRecord& state = s.context.AppState;
    EXPECT_EQ(state.channel, 1);
    EXPECT_EQ(state.colourTheme, 0);
    EXPECT_EQ(state.nickname, "Noname");
    EXPECT_FALSE(state.eulaAccepted);
}

TEST(SettingsFile, StartUpGivesEveryFieldItsValueAndLeavesTheDisplayFields) {
    SettingsContext s;
    AppStateRecord& state = s.context.AppState;
    // Values that start-up would not give by itself: the four display sizes must survive
    // InitSettings, while powerOn and talkerId must be reset by it.
    state.virtualWidth = 960;
    state.virtualHeight = 640;
    state.screenLong = 480;
    state.screenShort = 320;
    state.powerOn = 1;
    state.talkerId = "someone";
    InitSettings(s.context);
    EXPECT_EQ(state.serverChecked, 0);
    EXPECT_EQ(state.uiImagesLoaded, 0);
    EXPECT_EQ(state.powerOn, 0);
    EXPECT_EQ(state.scanTarget, 0);
    EXPECT_EQ(state.privateUnlocked, 0);
    EXPECT_EQ(state.soundOn, 1);
    EXPECT_EQ(state.allUsers, "0");
    EXPECT_EQ(state.channelUsers, "0");
    EXPECT_EQ(state.channelLock, "F");
    EXPECT_EQ(state.channelLabel, "");
    EXPECT_EQ(state.talkerId, "");
    EXPECT_EQ(state.talkerName, "None");
    EXPECT_EQ(state.ownCountry, "BHO");
    EXPECT_EQ(state.talkerCountry, "BHO");
    EXPECT_EQ(state.virtualWidth, 960);
    EXPECT_EQ(state.virtualHeight, 640);
    EXPECT_EQ(state.screenLong, 480);
    EXPECT_EQ(state.screenShort, 320);
}

TEST(SettingsFile, StoredChannelStartsTheBoxUnlessPrivateOrOutOfRange) {
    // The pairs sit on the edges: 20 and 90 are kept, while 21 and 89, the ends of the private
    // range, start at 1, as do 0, 100 and negative numbers.
    const std::vector<std::pair<int, int>> cases{
        {20, 20}, {90, 90}, {99, 99}, {1, 1},  {55, 1},     {21, 1},
        {89, 1},  {0, 1},   {100, 1}, {-5, 1}, {123456, 1},
    };
    for (const auto& [stored, started] : cases) {
        SettingsContext s;
        std::filesystem::create_directories(s.dataDir);
        const Bytes file = SettingsFileBytes(stored, 2, "Ann", 1);
        WriteBytes(s.Path(), file);
        InitSettings(s.context);
        EXPECT_EQ(s.context.AppState.channel, started) << stored;
        EXPECT_EQ(s.context.AppState.colourTheme, 2);
        // Falling back to channel 1 changes only the state in memory. Start-up does not write it
        // back, so a stored 55 is still in the file afterwards.
        EXPECT_EQ(ReadBytes(s.Path()), file) << "the file keeps " << stored;
    }
}

TEST(SettingsFile, AgreementReadsAsAcceptedWhenNotZeroAndIsWrittenBackAsOne) {
    SettingsContext s;
    std::filesystem::create_directories(s.dataDir);
    // The agreement is stored here as 7. The state holds only true or false, so the 7 is lost on
    // reading and the next write gives 1.
    WriteBytes(s.Path(), SettingsFileBytes(7, 1, "Ann", 7));
    SettingsFile(s.context, "Leggi");
    EXPECT_TRUE(s.context.AppState.eulaAccepted);
    SettingsFile(s.context, "Scrivi");
    EXPECT_EQ(ReadBytes(s.Path()), SettingsFileBytes(7, 1, "Ann", 1));
}

TEST(SettingsFile, NicknameIsStoredByteForByte) {
    // Trailing spaces, letters of several bytes, bytes that are not UTF-8 and an empty name:
    // nothing may be trimmed, converted or replaced.
    for (const std::string nickname : {"Big Al  ", "Zo\xc3\xab \xe2\x98\x85", "\xff\x01x", ""}) {
        SettingsContext s;
        s.context.AppState.channel = 42;
        s.context.AppState.colourTheme = 2;
        s.context.AppState.nickname = nickname;
        s.context.AppState.eulaAccepted = true;
        SettingsFile(s.context, "Scrivi");
        EXPECT_EQ(ReadBytes(s.Path()), SettingsFileBytes(42, 2, nickname, 1));

        // Changed so that the checks below can pass only if the read brings the stored values
        // back.
        s.context.AppState.nickname = "other";
        s.context.AppState.eulaAccepted = false;
        SettingsFile(s.context, "Leggi");
        EXPECT_EQ(s.context.AppState.nickname, nickname);
        // 42 lies in the private range and still comes back: the fallback to channel 1 belongs to
        // InitSettings, not to a plain read.
        EXPECT_EQ(s.context.AppState.channel, 42);
        EXPECT_TRUE(s.context.AppState.eulaAccepted);
    }
}

TEST(SettingsFile, ShortFileGivesZerosAndWhatWasRead) {
    struct Case {
        Bytes file;
        int channel;
        int theme;
        std::string nickname;
    };
    Bytes cut = SettingsFileBytes(12, 1, "Ann", 1);
    // Eight bytes of numbers and two of the name remain, so the nickname reads as "An" and the
    // agreement is missing.
    cut.resize(10);  // ends inside the nickname, before its NUL
    const std::vector<Case> cases{
        {{}, 0, 0, ""},
        {{5, 0, 0, 0}, 5, 0, ""},
        {cut, 12, 1, "An"},
    };
    for (const auto& c : cases) {
        SettingsContext s;
        std::filesystem::create_directories(s.dataDir);
        WriteBytes(s.Path(), c.file);
        // Set to true beforehand, so that false afterwards shows a missing agreement being read as
        // zero rather than left alone.
        s.context.AppState.eulaAccepted = true;
        // A plain read leaves channel 0 as it is, where InitSettings would start at 1. It does not
        // repair the short file either, as the last check shows.
        SettingsFile(s.context, "Leggi");
        EXPECT_EQ(s.context.AppState.channel, c.channel);
        EXPECT_EQ(s.context.AppState.colourTheme, c.theme);
        EXPECT_EQ(s.context.AppState.nickname, c.nickname);
        EXPECT_FALSE(s.context.AppState.eulaAccepted);
        EXPECT_EQ(ReadBytes(s.Path()), c.file);
    }
}

// Start-up over a settings file it cannot read: the start-up values, as with no file, and
// the file written anew only where a regular file stood.
TEST(SettingsFile, FileThatCannotBeReadIsLikeAMissingOneButOnlyAFileIsReplaced) {
    // Channel, theme, nickname and agreement all differ from the start-up values, so anything
    // taken from this file would show in the result.
    const Bytes stored = SettingsFileBytes(7, 2, "Ann", 1);
    bool untested = false;
    for (const testing::HostileCase& c : testing::kHostileFiles) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        const std::string dataDir = folder / "data";
        std::filesystem::create_directories(dataDir);
        const std::string path = dataDir + "/velmora.hlv";
        testing::MakeHostile(path, c.kind, std::string(stored.begin(), stored.end()));
        const auto seen = testing::ObserveHostile(c, {folder.Path()}, [&] {
            auto log = std::make_shared<platform::CapturedLog>();
            testing::TestServices services{
                {.log = log,
                 .engine = std::make_shared<platform::Engine>(
                     platform::EngineConfig{folder / "bundle", dataDir, log})}};
            AppContext context{Settings{}, services.platform};
            InitSettings(context);
            const AppStateRecord& state = context.AppState;
            std::error_code error;
            // symlink_status does not follow a link, so a link to a regular file does not count as
            // replaced. The test before && also keeps ReadBytes away from anything that is not a
            // regular file.
            const bool replaced =
                std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
                ReadBytes(path) == SettingsFileBytes(1, 0, "Noname", 0);
            return "channel " + std::to_string(state.channel) + ", theme " +
                   std::to_string(state.colourTheme) + ", " + state.nickname + ", agreement " +
                   std::to_string(state.eulaAccepted) + ", file written " +
                   std::to_string(replaced);
        });
        // No result means the case could not be set up under this user. The remaining cases still
        // run and are checked, and the test reports itself as skipped at the end.
        if (!seen) {
            untested = true;
            continue;
        }
        const bool regular =
            c.kind == testing::Hostile::Unreadable || c.kind == testing::Hostile::FailingRead;
        EXPECT_EQ(*seen, "channel 1, theme 0, Noname, agreement 0, file written " +
                             std::to_string(regular));
    }
    if (untested) {
        GTEST_SKIP() << testing::kRootCannotBeHeldBack;
    }
}

TEST(SettingsFile, OtherWordsNeitherReadNorWrite) {
    SettingsContext s;
    SettingsFile(s.context, "leggi");
    SettingsFile(s.context, "Write");
    EXPECT_FALSE(std::filesystem::exists(s.Path()));

    WriteBytes(s.Path(), SettingsFileBytes(3, 1, "Ann", 1));
    // Differs from the stored 3, so a read would change the state and a write would change the
    // file. The words are matched exactly, case included.
    s.context.AppState.channel = 9;
    SettingsFile(s.context, "");
    SettingsFile(s.context, "SCRIVI");
    EXPECT_EQ(s.context.AppState.channel, 9);
    EXPECT_EQ(ReadBytes(s.Path()), SettingsFileBytes(3, 1, "Ann", 1));
}

// A write cut short by the file size limit (which binds root too) must leave the old
// file as it was.
TEST(SettingsFile, FailedWriteLeavesTheOldFile) {
    SettingsContext s;
    std::filesystem::create_directories(s.dataDir);
    const Bytes old = SettingsFileBytes(7, 1, "Ann", 1);
    WriteBytes(s.Path(), old);
    // Makes the new file 8 + 4097 + 4 = 4109 bytes long, far over the limit of 64 set below, while
    // the old one has 16.
    s.context.AppState.nickname = std::string(4096, 'x');

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the code under test can handle and log.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SettingsFile(s.context, "Scrivi");
    // Lifted before the signal's old handling returns and before the checks, so that no later
    // write of the test process meets the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadBytes(s.Path()), old);
    EXPECT_TRUE(s.log->Contains("File too large"));
    const auto entries = std::distance(std::filesystem::directory_iterator(s.dataDir),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(SettingsFile, UnwritableFolderKeepsTheBoxRunningOnItsValues) {
    testing::TempDir folder;
    // A regular file stands where the data folder's parent should be, so the folder cannot be
    // created, not even by root.
    WriteBytes(folder / "plain", {1});
    auto log = std::make_shared<platform::CapturedLog>();
    testing::TestServices services{
        {.log = log,
         .engine = std::make_shared<platform::Engine>(
             platform::EngineConfig{folder / "bundle", folder / "plain/data", log})}};
    AppContext context(Settings{}, services.platform);
    InitSettings(context);
    EXPECT_EQ(context.AppState.channel, 1);
    EXPECT_EQ(context.AppState.nickname, "Noname");
    // The failure is reported in the log only; start-up goes on with its values in memory.
    EXPECT_FALSE(log->Lines().empty());
}

}  // namespace
}  // namespace velmora
