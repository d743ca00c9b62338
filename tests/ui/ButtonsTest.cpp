/*
 * Checks virtual buttons and touch buttons addressed by name, comparing what the calls return,
 * what the context's tables list and what the engine holds. Each test builds its own UiFixture, so
 * indexes and tables start afresh. A first call with a name creates the element and a later one
 * updates it, which is why many tests call the same function twice.
 */
#include <gtest/gtest.h>

#include "tests/support/UiFixture.h"

namespace velmora::testing {
namespace {

TEST(VirtualButtonByName, IndexesCountFromOneAndTheThirteenthIsRefusedButListed) {
    UiFixture f;
    for (int i = 1; i <= 13; ++i) {
        EXPECT_EQ(VirtualButtonByName(f.ctx, "b" + std::to_string(i), 50 * i, 100, 40, "up", "down",
                                      255, 1),
                  i);
    }
    // The thirteenth call returns 13 and is listed under it, yet the engine has no such button: a
    // returned index does not prove that the button exists.
    EXPECT_EQ(f.e.GetVirtualButtonExists(10), 1);
    EXPECT_EQ(f.e.GetVirtualButtonExists(13), 0);
    ASSERT_EQ(f.ctx.VirtualButtonTable.size(), 13u);
    EXPECT_EQ(f.ctx.VirtualButtonTable[12].index, 13);
    EXPECT_EQ(VirtualButtonIndexByName(f.ctx, "b13"), 13);
}

TEST(VirtualButtonByName, UpdateKeepsTheSizeAndAppliesTheRest) {
    UiFixture f;
    const int up = f.Image("talk_su", 8, 8);
    const int down = f.Image("talk_giu", 8, 8);
    const int other = f.Image("talk_rec", 8, 8);
    const int index =
        VirtualButtonByName(f.ctx, "talk", 100, 200, 150, "talk_su", "talk_giu", 255, 1);
    EXPECT_EQ(f.e.VirtualButton(index)->imageUp, up);
    EXPECT_EQ(f.e.VirtualButton(index)->imageDown, down);
    // The size of 20 passed here is ignored and 150 stays, while position, alpha and the up image
    // change.
    EXPECT_EQ(VirtualButtonByName(f.ctx, "talk", 300, 400, 20, "talk_rec", "missing", 128, 1),
              index);
    const auto& b = *f.e.VirtualButton(index);
    EXPECT_EQ(b.size, 150);
    EXPECT_EQ(b.x, 300);
    EXPECT_EQ(b.y, 400);
    EXPECT_EQ(b.alpha, 128);
    EXPECT_EQ(b.imageUp, other);
    EXPECT_EQ(b.imageDown, down);  // a missing image keeps the previous one
    EXPECT_EQ(f.ctx.VirtualButtonTable.size(), 1u);
}

TEST(VirtualButtonByName, HiddenButtonIsNeitherDrawnNorPressable) {
    UiFixture f;
    const int index = VirtualButtonByName(f.ctx, "bottone_scan", 100, 100, 80, "", "", 255, 0);
    EXPECT_FALSE(f.e.VirtualButton(index)->visible);
    // The touch lands on the button's own position, so being hidden is what keeps it from being
    // pressed.
    f.e.OnTouchBegan(1, 100, 100);
    f.e.Sync();
    EXPECT_EQ(f.e.GetVirtualButtonPressed(index), 0);
    VirtualButtonByName(f.ctx, "bottone_scan", 100, 100, 80, "", "", 255, 1);
    // The first touch ends before a second begins, so the press read below comes from a touch that
    // started while the button was visible.
    f.e.OnTouchEnded(1, 100, 100);
    f.e.OnTouchBegan(2, 100, 100);
    f.e.Sync();
    EXPECT_EQ(f.e.GetVirtualButtonPressed(index), 1);
}

TEST(ButtonByName, UpdatesTheOneButtonAndDeleteRemovesItFromTheSpot) {
    UiFixture f;
    f.Image("accept", 10, 10);
    const int id = ButtonByName(f.ctx, "_eula_accept", 100, 100, 50, 20, "accept", 5, 1);
    EXPECT_EQ(ButtonByName(f.ctx, "_eula_accept", 110, 120, 60, 30, "accept", 6, 1), id);
    ASSERT_EQ(f.ctx.ButtonTable.size(), 1u);
    EXPECT_EQ(f.e.GetSpriteWidth(id), 60);
    // The point lies at y 125, below the first rectangle, which ran from 100 to 120, so a hit
    // proves that the button moved.
    EXPECT_EQ(f.e.FindSpriteAt(115, 125), id);
    EXPECT_TRUE(f.ctx.SpriteTable.empty());  // touch buttons are not sprites by name

    DeleteButtonByName(f.ctx, "_eula_accept");
    // Deleting a name that is already gone is allowed and changes nothing.
    DeleteButtonByName(f.ctx, "_eula_accept");
    EXPECT_TRUE(f.ctx.ButtonTable.empty());
    EXPECT_EQ(f.e.FindSpriteAt(115, 125), 0);
}

TEST(ButtonByName, SpriteOfTheSameNameIsASeparateElement) {
    UiFixture f;
    f.Image("img", 10, 10);
    const int button = ButtonByName(f.ctx, "bottone_ignore", 0, 0, 10, 10, "img", 5, 1);
    const int sprite = SpriteByName(f.ctx, "bottone_ignore", "img", 50, 50, 10, 10, 5, 1);
    EXPECT_NE(button, sprite);
    // Buttons and sprites have separate tables, so deleting the sprite leaves the button of that
    // name alone.
    DeleteSpriteByName(f.ctx, "bottone_ignore");
    EXPECT_EQ(f.e.GetSpriteExists(button), 1);
    EXPECT_EQ(ButtonIdByName(f.ctx, "bottone_ignore"), button);
    // Without an image no sprite is made and 0 comes back, but the name still gets an entry.
    EXPECT_EQ(ButtonByName(f.ctx, "ghost", 0, 0, 10, 10, "nothing", 5, 1), 0);
    EXPECT_EQ(f.ctx.ButtonTable.back().spriteId, 0);
}

}  // namespace
}  // namespace velmora::testing
