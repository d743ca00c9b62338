/*
 * Checks sprites and texts addressed by name, and the tables that map those names to engine ids.
 * The first call with a name creates an element and appends an entry; later calls change the same
 * element and keep its id. Tests look at both sides, the context's table and the engine's object,
 * because an entry can exist without a live object behind it. Missing names and images get tests
 * of their own, as their results differ: -1 from a lookup, 0 from a creation without an image.
 */
#include <gtest/gtest.h>

#include "tests/support/UiFixture.h"

namespace velmora::testing {
namespace {

using platform::Filter;

TEST(SpriteByName, SecondCallMovesResizesAndReimagesTheOneSprite) {
    UiFixture f;
    const int lcd = f.Image("lcd", 40, 20);
    const int off = f.Image("lcd_spento", 40, 20);
    const int id = SpriteByName(f.ctx, "lcd", "lcd", 10, 20, 100, 50, 40, 1);
    EXPECT_EQ(f.e.GetSpriteImageID(id), lcd);
    // Every argument after the name differs from the first call, so a property left out of the
    // update would show below.
    EXPECT_EQ(SpriteByName(f.ctx, "lcd", "lcd_spento", 30, 40, 60, 70, 45, 0), id);
    ASSERT_EQ(f.ctx.SpriteTable.size(), 1u);
    const auto& s = *f.e.Sprite(id);
    EXPECT_EQ(s.imageId, off);
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(s.y, 40);
    EXPECT_EQ(s.width, 60);
    EXPECT_EQ(s.height, 70);
    EXPECT_EQ(s.depth, 45);
    EXPECT_FALSE(s.visible);
}

TEST(SpriteByName, SizeMinusOneTakesTheImagesOwnSizeOnEveryCall) {
    UiFixture f;
    f.Image("lcd_spento", 280, 120);
    f.Image("lcd_verde", 300, 130);
    const int id = SpriteByName(f.ctx, "lcd", "lcd_spento", 429, 65, -1, -1, 500, 1);
    EXPECT_EQ(f.e.GetSpriteWidth(id), 280);
    EXPECT_EQ(f.e.GetSpriteHeight(id), 120);
    // The size is taken again from the new image, 300 by 130; it does not stay at the 280 by 120
    // of the first call.
    SpriteByName(f.ctx, "lcd", "lcd_verde", 429, 65, -1, -1, 500, 1);
    EXPECT_EQ(f.e.GetSpriteWidth(id), 300);
    EXPECT_EQ(f.e.GetSpriteHeight(id), 130);
}

TEST(SpriteByName, DeletingTheMiddleOfThreeKeepsTheOthersInOrder) {
    UiFixture f;
    f.Image("img", 4, 4);
    const int a = SpriteByName(f.ctx, "a", "img", 0, 0, 4, 4, 1, 1);
    const int b = SpriteByName(f.ctx, "b", "img", 0, 0, 4, 4, 1, 1);
    const int c = SpriteByName(f.ctx, "c", "img", 0, 0, 4, 4, 1, 1);
    DeleteSpriteByName(f.ctx, "b");
    // A missing name is ignored, so the table loses one entry and not two.
    DeleteSpriteByName(f.ctx, "missing");
    EXPECT_EQ(f.e.GetSpriteExists(b), 0);
    ASSERT_EQ(f.ctx.SpriteTable.size(), 2u);
    EXPECT_EQ(f.ctx.SpriteTable[0].spriteId, a);
    EXPECT_EQ(f.ctx.SpriteTable[1].spriteId, c);

    const int again = SpriteByName(f.ctx, "b", "img", 0, 0, 4, 4, 1, 1);
    // A deleted name starts over: it gets a new id and goes to the end of the table, not back to
    // its old place between the other two.
    EXPECT_NE(again, b);
    EXPECT_EQ(f.ctx.SpriteTable.back().name, "b");
    EXPECT_EQ(f.ctx.SpriteTable.back().spriteId, again);
}

TEST(SpriteByName, ImageNameWithNoImageGivesSpriteZeroOrKeepsTheImage) {
    UiFixture f;
    // The entry is kept with sprite 0, and the repeated call below finds it and returns 0 again
    // without adding a second.
    EXPECT_EQ(SpriteByName(f.ctx, "ghost", "nothing", 0, 0, 4, 4, 1, 1), 0);
    ASSERT_EQ(f.ctx.SpriteTable.size(), 1u);
    EXPECT_EQ(f.ctx.SpriteTable[0].spriteId, 0);
    EXPECT_EQ(f.ctx.SpriteTable[0].name, "ghost");
    EXPECT_EQ(SpriteByName(f.ctx, "ghost", "nothing", 5, 5, 4, 4, 1, 1), 0);

    const int img = f.Image("img", 4, 4);
    const int id = SpriteByName(f.ctx, "real", "img", 0, 0, 4, 4, 1, 1);
    // For a sprite that exists, an unknown image name leaves the current image in place.
    SpriteByName(f.ctx, "real", "nothing", 0, 0, 4, 4, 1, 1);
    EXPECT_EQ(f.e.GetSpriteImageID(id), img);
}

TEST(NameTables, LookupsAreExactFirstMatchAndMinusOneWhenMissing) {
    UiFixture f;
    // Filled by hand with ids that no engine sprite has: the lookup goes by the table alone. The
    // doubled name shows that the first match, 8, wins over 9.
    f.ctx.SpriteTable = {{7, "lcd_spento"}, {8, "lcd"}, {9, "lcd"}};
    EXPECT_EQ(SpriteIdByName(f.ctx, "lcd"), 8);
    EXPECT_EQ(SpriteIdByName(f.ctx, "LCD"), -1);
    EXPECT_EQ(SpriteIdByName(f.ctx, "lc"), -1);
    // Each kind of element is searched in its own table, so a sprite's name is no text's name.
    EXPECT_EQ(TextIdByName(f.ctx, "lcd"), -1);
}

TEST(NameTables, ImageIdByNameSkipsEntriesWhoseImageIsGone) {
    UiFixture f;
    const int first = f.Image("flag", 4, 4);
    WritePng(f.bundle / "second.png", 2, 2, {0, 0, 0, 255});
    // Loaded through the engine and listed by hand, because loading flag again by name would
    // replace the first entry instead of adding a second.
    const int second = f.e.LoadImage("second.png");
    f.ctx.ImageTable.push_back({second, "flag"});
    EXPECT_EQ(ImageIdByName(f.ctx, "flag"), first);
    // Deleted behind the table's back, so its entry now names a dead image and the lookup has to
    // pass on to the second.
    f.e.DeleteImage(first);
    EXPECT_EQ(ImageIdByName(f.ctx, "flag"), second);
    EXPECT_EQ(f.ctx.ImageTable.size(), 2u);  // the stale entry stays
    f.e.DeleteImage(second);
    EXPECT_EQ(ImageIdByName(f.ctx, "flag"), -1);
}

TEST(TextByName, ColourTextGivesTheFourChannels) {
    struct Case {
        const char* colour;
        int red, green, blue, alpha;
    };
    // Numbers are read from left to right. A fifth one is ignored and absent ones count as 0, so
    // "9-8" and the empty text also end with alpha 0, fully transparent.
    for (const Case c :
         {Case{"255-100-0-255", 255, 100, 0, 255}, Case{"0-0-0-255", 0, 0, 0, 255},
          Case{"1-2-3-4-5", 1, 2, 3, 4}, Case{"9-8", 9, 8, 0, 0}, Case{"", 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.colour);
        UiFixture f;
        const int id = TextByName(f.ctx, "t", "x", 0, 0, 1, 32, -16, 0, c.colour, 1, 0, "NO");
        const auto& t = *f.e.Text(id);
        EXPECT_EQ(t.red, c.red);
        EXPECT_EQ(t.green, c.green);
        EXPECT_EQ(t.blue, c.blue);
        EXPECT_EQ(t.alpha, c.alpha);
    }
}

TEST(TextByName, CreateThenUpdateSetsEveryPropertyOnTheSameText) {
    UiFixture f;
    const int font = f.Image("pixelmix", 512, 192);
    const int id = TextByName(f.ctx, "news", "hello", 10, 20, 495, 32, -16, 0, "255-255-255-255", 1,
                              font, "NO");
    // The second call changes each property, except that its font is 0, to show which values are
    // replaced and which is kept.
    EXPECT_EQ(TextByName(f.ctx, "news", "bye", 30, 40, 5, 20, -10, 2, "1-2-3-4", 0, 0, "ZOOM"), id);
    ASSERT_EQ(f.ctx.TextTable.size(), 1u);
    // The effect is read from the table's entry, not from the engine's text.
    EXPECT_EQ(f.ctx.TextTable[0].effect, "ZOOM");
    const auto& t = *f.e.Text(id);
    EXPECT_EQ(t.string, "bye");
    EXPECT_EQ(t.x, 30);
    EXPECT_EQ(t.y, 40);
    EXPECT_EQ(t.depth, 5);
    EXPECT_EQ(t.size, 20);
    EXPECT_EQ(t.spacing, -10);
    EXPECT_EQ(t.alignment, 2);
    EXPECT_FALSE(t.visible);
    EXPECT_EQ(t.fontImage, font);  // font image 0 keeps the earlier bitmap font
}

TEST(TextByName, FontFilteringFollowsTheLatestSizeForEveryTextSharingTheFont) {
    UiFixture f;
    const int font = f.Image("pixelmix", 512, 192);
    TextByName(f.ctx, "a", "A", 0, 0, 1, 32, -16, 0, "255-255-255-255", 1, font, "NO");
    EXPECT_EQ(f.e.Image(font)->magFilter, Filter::nearest);
    EXPECT_EQ(f.e.Image(font)->minFilter, Filter::nearest);
    // The filter belongs to the font image, not to the text. Size 32 had set it to nearest; this
    // text's size of 20 turns it to linear for the first text too.
    TextByName(f.ctx, "b", "B", 0, 0, 1, 20, -10, 0, "255-255-255-255", 1, font, "NO");
    EXPECT_EQ(f.e.Image(font)->magFilter, Filter::linear);
    EXPECT_EQ(f.e.Image(font)->minFilter, Filter::linear);
    TextByName(f.ctx, "c", "C", 0, 0, 1, 16, -8, 0, "255-255-255-255", 1, 0, "NO");
    EXPECT_EQ(f.e.Image(font)->magFilter, Filter::linear);  // font 0 touches no filter
}

TEST(TextByName, VisibilityAndDeleteOfAMissingNameChangeNothing) {
    UiFixture f;
    const int id = TextByName(f.ctx, "t", "x", 0, 0, 1, 32, 0, 0, "0-0-0-255", 1, 0, "NO");
    // Both calls name a text that does not exist, and the one that does must stay visible and
    // listed.
    SetTextVisibleByName(f.ctx, "other", 0);
    DeleteTextByName(f.ctx, "other");
    EXPECT_TRUE(f.e.Text(id)->visible);
    EXPECT_EQ(f.ctx.TextTable.size(), 1u);
    SetTextVisibleByName(f.ctx, "t", 0);
    EXPECT_FALSE(f.e.Text(id)->visible);
    DeleteTextByName(f.ctx, "t");
    // The id was kept from creation, as the name no longer leads to it once the entry is gone.
    EXPECT_EQ(f.e.GetTextExists(id), 0);
    EXPECT_TRUE(f.ctx.TextTable.empty());
}

}  // namespace
}  // namespace velmora::testing
