/*
 * Checks which bundle folder is picked for a program's folder: the one inside it, else the one
 * beside it, else the inner path although nothing is there. The fixture builds its folders under a
 * fresh temporary root and removes them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/BundleFolder.h"

namespace velmora {
namespace {

class BundleFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "bundleXXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the root can be
        // read from it only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "app");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(BundleFolderTest, TheBundleBesideAnInstalledProgramComesFirst) {
    std::filesystem::create_directories(root / "app" / "bundle");
    std::filesystem::create_directories(root / "bundle");
    EXPECT_EQ(BundleBesideProgram(root / "app"), root / "app" / "bundle");
}

TEST_F(BundleFolderTest, TheBuildTreesBundleIsFoundFromTheProgramsFolder) {
    std::filesystem::create_directories(root / "bundle");
    EXPECT_EQ(BundleBesideProgram(root / "app"), root / "bundle");
}

TEST_F(BundleFolderTest, WithNoBundleAnywhereTheInstalledPlaceIsNamed) {
    EXPECT_EQ(BundleBesideProgram(root / "app"), root / "app" / "bundle");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningTest) {
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "app_shell_tests"));
}

}  // namespace
}  // namespace velmora
