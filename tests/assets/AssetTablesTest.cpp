/*
 * Checks the channel countries, flag rows and colour themes that start-up tables hold. The fixture
 * fills them in a fresh context for each case, and one case fills the flags again to see what
 * survives. Flag rows are checked both by samples with exact files and by a rule for the regular
 * rows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/AssetTables.h"
#include "tests/support/TestServices.h"

namespace velmora {
namespace {

class AssetTables : public ::testing::Test {
  protected:
    void SetUp() override {
        InitChannelCountries(context);
        InitFlagTable(context);
        InitColourThemes(context);
    }

    // Declared before the context, which is constructed from its platform.
    testing::TestServices services;
    AppContext context{Settings{}, services.platform};
};

TEST_F(AssetTables, CountryChannelsAreNamedFromEnglandToRussia) {
    EXPECT_EQ(context.ChannelCountries[0], "ENGLAND");
    EXPECT_EQ(context.ChannelCountries[4], "ITALY");
    EXPECT_EQ(context.ChannelCountries[9], "RUSSIA");
}

TEST_F(AssetTables, EveryThemeSharesTheOffAndRecordingTalkImages) {
    const ColourTheme& orange = context.ColourThemes[1];
    EXPECT_EQ(orange.lcdImage, "lcd_arancione");
    EXPECT_EQ(orange.talkImage, "talk_arancione");
    EXPECT_EQ(orange.switchImage, "switch_arancione");
    EXPECT_EQ(context.ColourThemes[0].lcdImage, "lcd_blu");
    EXPECT_EQ(context.ColourThemes[2].switchImage, "switch_verde");
    for (const ColourTheme& theme : context.ColourThemes) {
        EXPECT_EQ(theme.talkOffImage, "talk_off");
        EXPECT_EQ(theme.talkRecImage, "talk_rec");
    }
}

TEST_F(AssetTables, FlagRowsPairCodesWithTheirFiles) {
    struct Row {
        size_t row;
        const char* code;
        const char* file;
    };
    const Row rows[] = {
        {0, "AC", "ac.png"},   {62, "EE", "ee.png"},    {63, "EG", "eg.png"},
        {64, "EE", "ee.png"},  {65, "EG", "eg.png"},    {116, "KE", "ke.png"},
        {117, "KG", "kg.png"}, {172, "NZ", "nz.png"},   {173, "OM", "PA.png"},
        {174, "pa", "pe.png"}, {175, "PF", "pf.png"},   {213, "TD", "td.png"},
        {214, "TG", "tf.png"}, {215, "TH", "tg.png"},   {216, "TJ", "th.png"},
        {217, "tk", "tj.png"}, {218, "TM", "tm.png"},   {229, "US", "us.png"},
        {247, "ZW", "zw.png"}, {248, "BHO", "bho.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(context.FlagTable[row.row].code, row.code);
        EXPECT_EQ(context.FlagTable[row.row].file, row.file);
    }
}

TEST_F(AssetTables, EveryOtherFlagFileIsItsCodeInLowerCase) {
    // In these rows the file is not the row's own code in lower case: row 214, for instance, pairs
    // TG with tf.png. The samples in the case above pin each of them.
    const std::set<size_t> irregular = {173, 174, 214, 215, 216, 217};
    std::set<std::string> codes;
    for (size_t row = 0; row < context.FlagTable.size(); ++row) {
        const CountryFlag& flag = context.FlagTable[row];
        // Counted before the skip, so irregular rows are included. The set drops repeats: EE is in
        // rows 62 and 64, EG in 63 and 65.
        codes.insert(flag.code);
        if (irregular.count(row) != 0) {
            continue;
        }
        std::string lower;
        for (char c : flag.code) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(flag.file, lower + ".png") << "row " << row;
        if (row != 248) {
            EXPECT_EQ(flag.code.size(), 2u) << "row " << row;
        }
    }
    // 249 rows, two of them repeats.
    EXPECT_EQ(codes.size(), 247u);
}

TEST_F(AssetTables, FillingTheFlagTableKeepsImageNames) {
    // SetUp has already filled the table, so the second fill must leave alone a name set in
    // between; row 11 was given none and stays empty.
    context.FlagTable[10].imageName = "flag_AQ";
    InitFlagTable(context);
    EXPECT_EQ(context.FlagTable[10].imageName, "flag_AQ");
    EXPECT_EQ(context.FlagTable[11].imageName, "");
}

}  // namespace
}  // namespace velmora
