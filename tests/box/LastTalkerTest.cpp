/*
 * Checks how the last talker appears on the panel as two flag sprites and a name, and how it is
 * cleared. A test loads the flag images it needs, sets the talker's name and country in AppState,
 * calls ShowLastTalker and finds the results by name. The fixture prepares the flag table first,
 * because the country is turned into an image through its rows.
 */
#include <gtest/gtest.h>

#include "app/settings/SettingsFile.h"
#include "box/LastTalker.h"
#include "core/AssetTables.h"
#include "tests/support/UiFixture.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

// The flag table with every row's image registered under its name, as after start-up.
struct TalkerFixture : testing::UiFixture {
    TalkerFixture() {
        InitFlagTable(ctx);
        for (CountryFlag& row : ctx.FlagTable) {
            // Set by hand, since the fixture does not run the loading of the interface images.
            row.imageName = "flag_" + row.code;
        }
        ctx.AppState.screenLong = 568;
    }

    // Writes the file before loading it and returns the image id, which tests compare with the
    // sprite's.
    int FlagImageLoadedFrom(const std::string& code, const std::string& file) {
        testing::WritePng(bundle / file, 4, 4, {10, 20, 30, 255});
        return LoadImageByName(ctx, "flag_" + code, file);
    }

    int SpriteImage(const char* name) { return e.GetSpriteImageID(SpriteIdByName(ctx, name)); }
};

TEST(LastTalker, CountriesWithoutAnExactRowShowTheUnknownFlag) {
    // "it" has to miss although the image for "IT" is loaded, so the match depends on letter case.
    for (const char* country : {"QQ", "", "it", "None"}) {
        SCOPED_TRACE(country);
        TalkerFixture f;
        const int unknown = f.FlagImageLoadedFrom("BHO", "bho.png");
        f.FlagImageLoadedFrom("IT", "it.png");
        f.ctx.AppState.talkerCountry = country;
        ShowLastTalker(f.ctx);
        EXPECT_EQ(f.SpriteImage("_flag_talker1"), unknown);
        EXPECT_EQ(f.SpriteImage("_flag_talker2"), unknown);
    }
}

TEST(LastTalker, BeforeAnyMessageTheDefaultsShowNoneWithTheUnknownFlag) {
    TalkerFixture f;
    const int unknown = f.FlagImageLoadedFrom("BHO", "bho.png");
    InitSettings(f.ctx);  // the start-up values, with no settings file yet
    ShowLastTalker(f.ctx);
    EXPECT_EQ(f.SpriteImage("_flag_talker1"), unknown);
    EXPECT_EQ(f.SpriteImage("_flag_talker2"), unknown);
    const platform::EngineText* text = f.e.Text(TextIdByName(f.ctx, "_last_talker"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string, "None");
}

TEST(LastTalker, OmanShowsTheImageLoadedFromPaPng) {
    TalkerFixture f;
    const int oman = f.FlagImageLoadedFrom("OM", "PA.png");
    f.ctx.AppState.talkerCountry = "OM";
    ShowLastTalker(f.ctx);
    EXPECT_EQ(f.SpriteImage("_flag_talker1"), oman);
}

TEST(LastTalker, ShownAtTheScreenClassPositionsAndUpdatedInPlace) {
    TalkerFixture f;
    f.FlagImageLoadedFrom("FR", "fr.png");
    f.ctx.AppState.talkerName = "Anna";
    f.ctx.AppState.talkerCountry = "FR";
    ShowLastTalker(f.ctx);
    f.ctx.AppState.talkerName = "Bruno";
    ShowLastTalker(f.ctx);

    // Two calls leave two sprites and one text, so the second call changed the existing entries
    // instead of adding more.
    EXPECT_EQ(f.ctx.SpriteTable.size(), 2u);
    EXPECT_EQ(f.ctx.TextTable.size(), 1u);
    struct Flag {
        const char* name;
        float x;
    };
    // These are the flag positions of the 568 class, which the fixture selects.
    for (const Flag& flag : {Flag{"_flag_talker1", 442}, Flag{"_flag_talker2", 815}}) {
        const int sprite = SpriteIdByName(f.ctx, flag.name);
        EXPECT_EQ(f.e.GetSpriteX(sprite), flag.x);
        EXPECT_EQ(f.e.GetSpriteY(sprite), 145);
        EXPECT_EQ(f.e.GetSpriteWidth(sprite), 48);
        EXPECT_EQ(f.e.GetSpriteHeight(sprite), 48);
    }
    const platform::EngineText* text = f.e.Text(TextIdByName(f.ctx, "_last_talker"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string, "Bruno");
    EXPECT_EQ(text->x, 655);
    EXPECT_EQ(text->y, 160);
    EXPECT_EQ(text->alignment, 1);
    EXPECT_EQ(f.ctx.TextTable.front().effect, "ZOOM");
}

TEST(LastTalker, ClearingRemovesAllThreeAndStopsThePlayer) {
    TalkerFixture f;
    ShowLastTalker(f.ctx);
    // Moves the player out of "fermo", so the check below proves that clearing put it back.
    f.ctx.PlayerState.Set(PlayerWord::sento);
    ClearLastTalker(f.ctx);
    EXPECT_TRUE(f.ctx.PlayerState.Is(PlayerWord::fermo));
    // An id of -1 means that the name has no entry any more.
    EXPECT_EQ(SpriteIdByName(f.ctx, "_flag_talker1"), -1);
    EXPECT_EQ(SpriteIdByName(f.ctx, "_flag_talker2"), -1);
    EXPECT_EQ(TextIdByName(f.ctx, "_last_talker"), -1);
}

}  // namespace
}  // namespace velmora
