/*
 * Checks the engine's file operations in its write folder, both through their return values and by
 * looking at the bytes and names on disk. Files are opened by plain name, used through small
 * integer ids and closed, and a written file takes its place only on closing. Names, folders and
 * files that cannot be used must lead to zeroes, empty text and a log entry, so a caller may carry
 * on with the id 0. Further tests cover the clean-up of leftover temporaries at start and the
 * conversion of integers.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "tests/support/Fixtures.h"
#include "tests/support/HostileFiles.h"

namespace velmora::testing {
namespace {

using platform::Engine;

TEST(WriteFolderFiles, SettingsLayoutIsWrittenByteForByteAndReadBack) {
    EngineFixture f;
    Engine& e = *f.engine;
    const int out = e.OpenToWrite("velmora.hlv");
    ASSERT_NE(out, 0);
    e.WriteInteger(out, 1);
    e.WriteInteger(out, -2);
    e.WriteString(out, "Noname");
    e.WriteInteger(out, 0x01020304);
    e.CloseFile(out);

    // An integer takes four bytes, lowest first, so -2 is fe ff ff ff. A string is its bytes and a
    // closing zero, with no length before it. Files already saved depend on this layout.
    const std::vector<std::uint8_t> expected = {
        1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 'N', 'o', 'n', 'a', 'm', 'e', 0, 4, 3, 2, 1};
    EXPECT_EQ(ReadBytes(e.WriteDir() + "/velmora.hlv"), expected);

    ASSERT_EQ(e.GetFileExists("velmora.hlv"), 1);
    const int in = e.OpenToRead("velmora.hlv");
    EXPECT_EQ(e.ReadInteger(in), 1);
    EXPECT_EQ(e.ReadInteger(in), -2);
    EXPECT_EQ(e.ReadString(in), "Noname");
    EXPECT_EQ(e.ReadInteger(in), 0x01020304);
    EXPECT_EQ(e.ReadInteger(in), 0);  // end of file
    EXPECT_EQ(e.ReadString(in), "");
    e.CloseFile(in);
}

TEST(WriteFolderFiles, ShortFileGivesZeroesAndThePartialTextAndTellsItsEnd) {
    EngineFixture f;
    Engine& e = *f.engine;
    // The text has no closing zero and ends in a two-byte UTF-8 letter, so it has to end at the
    // end of the file with both bytes kept.
    WriteBytes(e.WriteDir() + "/short.hlv", {7, 0, 0, 0, 'a', 'b', 0xc3, 0xa9});
    const int in = e.OpenToRead("short.hlv");
    EXPECT_EQ(e.ReadInteger(in), 7);
    // Four of the eight bytes are read at this point, so the end is not reached yet.
    EXPECT_EQ(e.FileEOF(in), 0);
    EXPECT_EQ(e.ReadString(in), "ab\xc3\xa9");
    EXPECT_EQ(e.FileEOF(in), 1);
    EXPECT_EQ(e.ReadInteger(in), 0);
    e.CloseFile(in);
    EXPECT_EQ(e.FileEOF(in), 1) << "a closed file has nothing more to read";

    WriteBytes(e.WriteDir() + "/three.hlv", {1, 2, 3});
    const int three = e.OpenToRead("three.hlv");
    // Three bytes cannot fill an integer. The result is 0 and not a number made of part of them,
    // and the string read after it finds nothing left.
    EXPECT_EQ(e.ReadInteger(three), 0);
    EXPECT_EQ(e.ReadString(three), "");
    e.CloseFile(three);
}

TEST(WriteFolderFiles, OldFileStaysWholeUntilTheNewOneIsClosed) {
    EngineFixture f;
    Engine& e = *f.engine;
    WriteBytes(e.WriteDir() + "/velmora.hlv", {9, 0, 0, 0});
    const int out = e.OpenToWrite("velmora.hlv");
    e.WriteInteger(out, 5);
    // The write is still open here, so a reader, or a start after a crash, would find the old
    // content.
    EXPECT_EQ(ReadBytes(e.WriteDir() + "/velmora.hlv"), (std::vector<std::uint8_t>{9, 0, 0, 0}));
    e.CloseFile(out);
    EXPECT_EQ(ReadBytes(e.WriteDir() + "/velmora.hlv"), (std::vector<std::uint8_t>{5, 0, 0, 0}));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(e.WriteDir()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteFolderFiles, FileIdsAreTheLowestFreeFromOne) {
    EngineFixture f;
    Engine& e = *f.engine;
    EXPECT_EQ(e.OpenToWrite("a"), 1);
    EXPECT_EQ(e.OpenToWrite("b"), 2);
    // Closing frees the id 1, which the next open takes in place of 3. A caller must therefore not
    // use an id after closing it.
    e.CloseFile(1);
    EXPECT_EQ(e.OpenToWrite("c"), 1);
}

TEST(WriteFolderFiles, NamesThatAreNotPlainAreRefused) {
    EngineFixture f;
    Engine& e = *f.engine;
    for (const std::string name :
         {"", ".", "..", "../velmora.hlv", "sub/velmora.hlv", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e.OpenToWrite(name), 0);
        EXPECT_EQ(e.OpenToRead(name), 0);
        EXPECT_EQ(e.GetFileExists(name), 0);
    }
    // The name with "../" points to the folder above the write folder, so this looks there for a
    // file that got out.
    EXPECT_FALSE(std::filesystem::exists(f.data.Path() / "velmora.hlv"));
}

TEST(WriteFolderFiles, MissingFolderIsCreatedAndAnUnusableOneFailsQuietly) {
    EngineFixture f;
    EXPECT_TRUE(std::filesystem::is_directory(f.engine->WriteDir()));

    // A folder below a plain file can be neither made nor written, even by root.
    WriteBytes(f.data / "plain", {});
    auto log = std::make_shared<platform::CapturedLog>();
    // A second engine on the unusable folder: its constructor must finish and only log the
    // problem.
    Engine e({f.bundle.Path().string(), f.data / "plain/write", log, nullptr, nullptr});
    EXPECT_TRUE(log->Contains("create_directories"));
    // The id is not checked, on purpose of the case: writing and closing after a failed open must
    // do no harm.
    const int out = e.OpenToWrite("velmora.hlv");
    e.WriteInteger(out, 1);
    e.CloseFile(out);
    EXPECT_TRUE(log->Contains("mkstemp"));
    EXPECT_EQ(e.GetFileExists("velmora.hlv"), 0);
    EXPECT_EQ(e.OpenToRead("velmora.hlv"), 0);
    EXPECT_EQ(e.ReadInteger(0), 0);
}

// The ignore list's read at start-up and its write afterwards, through the file
// operations, over something the engine must refuse.
TEST(WriteFolderFiles, OnlyAReadableRegularFileIsReadAndOnlyARegularOneIsReplaced) {
    const std::string kName = "vlm_ign.hlv";
    // A case that cannot be set up, for instance when running as root, is noted and passed over.
    // The others still run, and the skip is reported at the end.
    bool untested = false;
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        const std::string path = f.engine->WriteDir() + "/" + kName;
        // The length is given because the content holds zero bytes, at which a plain C string
        // would end: 4 bytes of count, 11 of text and the closing zero make 16. The count is 1, so
        // a result of 0 shows that nothing was read.
        MakeHostile(path, c.kind, std::string("\1\0\0\0a|--|b|--|c\0", 16));
        const auto seen = ObserveHostile(c, {f.data.Path()}, [&] {
            auto log = std::make_shared<platform::CapturedLog>();
            Engine e({f.bundle.Path().string(), f.engine->WriteDir(), log, nullptr, nullptr});
            const int exists = e.GetFileExists(kName);
            const int in = e.OpenToRead(kName);
            const int count = e.ReadInteger(in);
            // The write follows the refused read under the same name, as a program would do when
            // it saves its defaults.
            const int out = e.OpenToWrite(kName);
            e.WriteInteger(out, 0);
            e.CloseFile(out);
            return "exists " + std::to_string(exists) + ", opened " + std::to_string(in) +
                   ", count " + std::to_string(count) + ", logged " +
                   std::to_string(log->Contains("OpenToRead")) + ", then " + WhatStandsAt(path);
        });
        if (!seen) {
            untested = true;
            continue;
        }
        // A file that opens answers that it exists, even when its read then fails. A
        // folder or a pipe stays; a regular file that could not be read is replaced.
        const std::string exists = c.kind == Hostile::FailingRead ? "1" : "0";
        // The 4 bytes are the one integer written above, which shows that the new file took the
        // old one's place.
        const std::string after = c.kind == Hostile::Folder      ? "a folder"
                                  : c.kind == Hostile::NamedPipe ? "a pipe"
                                                                 : "a file of 4 bytes";
        EXPECT_EQ(*seen, "exists " + exists + ", opened 0, count 0, logged 1, then " + after);
    }
    if (untested) {
        GTEST_SKIP() << kRootCannotBeHeldBack;
    }
}

TEST(WriteFolderFiles, ReadsOfEndlessOrHugeFilesAreBounded) {
    EngineFixture f;
    Engine& e = *f.engine;
    // Reading this device would never end, so it has to be turned away at the opening.
    std::filesystem::create_symlink("/dev/zero", e.WriteDir() + "/zero.hlv");
    EXPECT_EQ(e.GetFileExists("zero.hlv"), 0);
    EXPECT_EQ(e.OpenToRead("zero.hlv"), 0);
    const std::string huge = e.WriteDir() + "/huge.hlv";
    std::ofstream{huge}.close();
    // One byte over the limit is the smallest size that must be refused. Resizing sets the length
    // without writing the content.
    std::filesystem::resize_file(huge, platform::kMaxEngineFileBytes + 1);
    EXPECT_EQ(e.OpenToRead("huge.hlv"), 0);
    EXPECT_TRUE(f.log->Contains("larger than"));
}

TEST(WriteFolderFiles, StaleTemporariesOfWritesAreRemovedAtStartAndNothingElse) {
    TempDir folder;
    const std::string dir = folder / "write";
    std::filesystem::create_directories(dir);
    // A temporary is a dot, the file's name, a dot and six characters, as mkstemp fills them in.
    // ".velmora.hlv.short" ends in five and so has to stay, like the ordinary files.
    for (const char* name : {".velmora.hlv.a1B2c3", ".vlm_ign.hlv.XyZ789", "velmora.hlv",
                             ".velmora.hlv.short", "notes.txt"}) {
        WriteBytes(dir + "/" + name, {1});
    }
    // A write in progress holds its temporary locked.
    const int held = ::open((dir + "/.velmora.hlv.Held00").c_str(), O_CREAT | O_RDWR, 0600);
    // "Held00" has six characters, so the lock alone tells it from a stale one. A flock belongs to
    // the open file and not to the process, so it also holds against the engine in this same
    // process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto log = std::make_shared<platform::CapturedLog>();
    // The clean-up happens in the constructor, so the folder can be listed right after it.
    Engine e({folder / "bundle", dir, log, nullptr, nullptr});
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        left.insert(entry.path().filename().string());
    }
    ::close(held);
    EXPECT_EQ(left, (std::set<std::string>{".velmora.hlv.Held00", "velmora.hlv",
                                           ".velmora.hlv.short", "notes.txt"}));
}

TEST(EngineNumbers, ParseAndFormatIntegers) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces are skipped, reading stops at the first character that is no digit, and a
    // number too large is held at the largest int.
    for (const Case c : {Case{"255", 255}, Case{"0", 0}, Case{"-12", -12}, Case{" 42x", 42},
                         Case{"", 0}, Case{"abc", 0}, Case{"99999999999", 2147483647}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine::ParseInteger(c.text), c.value);
    }
    EXPECT_EQ(Engine::FormatInteger(-305), "-305");
}

}  // namespace
}  // namespace velmora::testing
