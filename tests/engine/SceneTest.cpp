/*
 * Drives an engine through its id-based calls for images, sprites, texts, sounds, virtual buttons,
 * pointer and display, and checks the getters, the objects behind the ids and the captured log. A
 * test builds its own EngineFixture, so ids and log lines start afresh and the tests do not depend
 * on one another. Files are written to the bundle or the write folder first and then loaded by
 * name, and the id that comes back feeds the later calls. Touch events show in the button and
 * pointer getters after the next Sync, so those tests alternate events and Syncs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/Fixtures.h"
#include "tests/support/HostileFiles.h"

namespace velmora::testing {
namespace {

using platform::Engine;
using platform::Filter;

TEST(EngineImages, LoadedImageHasItsSizeAndTheDefaultFilters) {
    EngineFixture f;
    Engine& e = *f.engine;
    // The default is taken when an image is loaded: a.png stays linear although the default goes
    // back to 0 before b.png is loaded.
    e.SetDefaultMagFilter(1);
    const int linear = f.Image("a.png", 30, 20);
    e.SetDefaultMagFilter(0);
    const int nearest = f.Image("b.png", 4, 4);
    EXPECT_EQ(e.GetImageWidth(linear), 30);
    EXPECT_EQ(e.GetImageHeight(linear), 20);
    EXPECT_EQ(e.Image(linear)->magFilter, Filter::linear);
    EXPECT_EQ(e.Image(nearest)->magFilter, Filter::nearest);
    e.SetImageMinFilter(nearest, 1);
    EXPECT_EQ(e.Image(nearest)->minFilter, Filter::linear);
    e.DeleteImage(linear);
    // A deleted id answers 0 for existence and for size, so asking about it later is allowed.
    EXPECT_EQ(e.GetImageExists(linear), 0);
    EXPECT_EQ(e.GetImageWidth(linear), 0);
    EXPECT_GT(f.Image("a.png", 1, 1), nearest);  // IDs are not reused
}

TEST(EngineImages, MissingOrBrokenFileYieldsThePlaceholderAndALogLine) {
    EngineFixture f;
    Engine& e = *f.engine;
    // A PNG signature is eight bytes long, so this file exists but cannot be decoded.
    WriteBytes(f.bundle / "broken.png", {1, 2, 3});
    // Three ways to fail: no such file, a file that is no picture, and a name that climbs out of
    // the folder. The caller gets a usable id in each case and can draw without checking the load.
    for (const std::string file : {"missing.png", "broken.png", "../outside.png"}) {
        SCOPED_TRACE(file);
        const int id = e.LoadImage(file);
        // ASSERT ends the test here, because the next line dereferences the image behind the id.
        ASSERT_EQ(e.GetImageExists(id), 1);
        EXPECT_TRUE(e.Image(id)->placeholder);
        EXPECT_GT(e.GetImageWidth(id), 0);
    }
    EXPECT_TRUE(f.log->Contains("missing.png"));
    EXPECT_TRUE(f.log->Contains("broken.png"));
}

TEST(EngineImages, WriteFolderIsReadBeforeTheBundle) {
    EngineFixture f;
    // The sizes differ so that the width tells which file was read: 3 from the write folder, 10
    // from the bundle.
    WritePng(f.bundle / "face.png", 10, 10, {0, 0, 0, 255});
    WritePng(f.engine->WriteDir() + "/face.png", 3, 5, {0, 0, 0, 255});
    const int id = f.engine->LoadImage("face.png");
    EXPECT_EQ(f.engine->GetImageWidth(id), 3);
}

// Something unreadable in the write folder under a bundle image's name: the bundle's
// picture is loaded, read ahead or not, and the refusal is logged.
TEST(EngineImages, WriteFolderEntryThatCannotBeReadGivesWayToTheBundle) {
    // Set when ObserveHostile has no result for a case. The remaining cases still run, and the
    // test is marked as skipped at the end; an expectation that failed before then still counts as
    // a failure.
    bool untested = false;
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.what);
        EngineFixture f;
        WritePng(f.bundle / "face.png", 10, 6, {0, 0, 0, 255});
        WritePng(f.bundle / "back.png", 12, 6, {0, 0, 0, 255});
        // Two names are spoiled because two paths are tried: face.png is loaded directly, back.png
        // after a prefetch.
        MakeHostile(f.engine->WriteDir() + "/face.png", c.kind);
        MakeHostile(f.engine->WriteDir() + "/back.png", c.kind);
        // The lambda builds a second engine over the same folders with a log of its own, so the
        // log findings come from these two loads alone. What it saw goes out as one string, which
        // is compared outside.
        const auto seen = ObserveHostile(c, {f.bundle.Path(), f.data.Path()}, [&] {
            auto log = std::make_shared<platform::CapturedLog>();
            Engine e({f.bundle.Path().string(), f.engine->WriteDir(), log, nullptr, nullptr});
            const int plain = e.LoadImage("face.png");
            e.PrefetchImages({"back.png"});
            const int ahead = e.LoadImage("back.png");
            return std::to_string(static_cast<int>(e.GetImageWidth(plain))) + " and " +
                   std::to_string(static_cast<int>(e.GetImageWidth(ahead))) + " wide, logged " +
                   std::to_string(log->Contains(f.engine->WriteDir() + "/face.png")) +
                   std::to_string(log->Contains(f.engine->WriteDir() + "/back.png"));
        });
        if (!seen) {
            untested = true;
            continue;
        }
        // 10 and 12 are the widths of the bundle's face.png and back.png. The digits after
        // "logged" are the two Contains results, which to_string prints as 1 for true.
        EXPECT_EQ(*seen, "10 and 12 wide, logged 11");
    }
    if (untested) {
        GTEST_SKIP() << kRootCannotBeHeldBack;
    }
}

TEST(EngineSprites, CreateSpriteRefusesAnImageItDoesNotHold) {
    EngineFixture f;
    Engine& e = *f.engine;
    // A negative id and an id not given out are refused alike, with 0 as the answer for no sprite.
    EXPECT_EQ(e.CreateSprite(-1), 0);
    EXPECT_EQ(e.CreateSprite(77), 0);
    EXPECT_TRUE(f.log->Contains("CreateSprite: image -1 does not exist"));
    // Operations on sprite 0 do nothing but log.
    e.SetSpritePosition(0, 5, 5);
    EXPECT_TRUE(f.log->Contains("SetSpritePosition: sprite 0 does not exist"));
}

TEST(EngineSprites, SizeScaleImageAndAnimationRules) {
    EngineFixture f;
    Engine& e = *f.engine;
    const int image = f.Image("bar.png", 100, 8);
    const int other = f.Image("other.png", 50, 50);
    const int s = e.CreateSprite(image);
    EXPECT_EQ(e.GetSpriteWidth(s), 100);  // the image's own size
    EXPECT_EQ(e.GetSpriteHeight(s), 8);

    // The drawn size is the set size times the scale: 50 * 3 = 150 and 8 * 3 = 24.
    e.SetSpriteSize(s, 50, 8);
    e.SetSpriteScale(s, 3, 3);
    EXPECT_FLOAT_EQ(e.GetSpriteWidth(s), 150);
    EXPECT_FLOAT_EQ(e.GetSpriteHeight(s), 24);
    // The set width is still 50, so a scale of 2 draws 100; scaling the drawn 150 would give 300.
    e.SetSpriteScale(s, 2, 1);
    EXPECT_FLOAT_EQ(e.GetSpriteWidth(s), 100);  // scales the size set, not the drawn one

    struct SizeCase {
        float width, height, drawnWidth, drawnHeight;
    };
    // A dimension of -1 is derived from the 100 x 8 image. Both at -1 give the image's size; a
    // width of 50 is half, so the height is 4; a height of 16 is double, so the width is 200.
    for (const SizeCase c :
         {SizeCase{-1, -1, 100, 8}, SizeCase{50, -1, 50, 4}, SizeCase{-1, 16, 200, 16}}) {
        // Setting a size also puts the scale back to 1. With the 2 x 1 scale from above still in
        // force the first case would be 200 wide, not 100.
        e.SetSpriteSize(s, c.width, c.height);
        EXPECT_FLOAT_EQ(e.GetSpriteWidth(s), c.drawnWidth) << c.width << "," << c.height;
        EXPECT_FLOAT_EQ(e.GetSpriteHeight(s), c.drawnHeight) << c.width << "," << c.height;
    }
    // The sizes above cleared the scale, so it is set again. The last case left a size of 200 x
    // 16, which gives the 200 * 2 = 400 expected after the image changes.
    e.SetSpriteScale(s, 2, 1);

    // An unknown image is refused and the sprite keeps the one it has.
    e.SetSpriteImage(s, -1);
    EXPECT_EQ(e.GetSpriteImageID(s), image);
    e.SetSpriteImage(s, other);
    EXPECT_EQ(e.GetSpriteImageID(s), other);
    EXPECT_FLOAT_EQ(e.GetSpriteWidth(s), 400);  // size and scale kept

    e.SetSpriteFrame(s, 3);  // no cells yet
    EXPECT_EQ(e.Sprite(s)->frame, 1);
    // The 50 x 50 image has room for 25 cells of 10 x 10, but the count of 15 sets the limit:
    // frame 9 is taken as it is and frame 40 becomes 15.
    e.SetSpriteAnimation(s, 10, 10, 15);
    e.SetSpriteFrame(s, 9);
    EXPECT_EQ(e.Sprite(s)->frame, 9);
    e.SetSpriteFrame(s, 40);
    EXPECT_EQ(e.Sprite(s)->frame, 15);
}

TEST(EngineSprites, FindSpriteAtTakesTheFrontMostVisibleOrNot) {
    EngineFixture f;
    Engine& e = *f.engine;
    const int image = f.Image("a.png", 10, 10);
    const int back = e.CreateSprite(image);
    const int front = e.CreateSprite(image);
    const int same = e.CreateSprite(image);
    // A lower depth is nearer the front, so 5 lies over the two sprites at 50.
    e.SetSpriteDepth(back, 50);
    e.SetSpriteDepth(front, 5);
    e.SetSpriteDepth(same, 50);
    e.SetSpritePosition(front, 5, 5);
    // Hidden sprites are still found. The point (7, 7) lies inside all three sprites, and front
    // wins by its depth although it is not visible; (2, 2) misses it because it was moved to 5, 5.
    e.SetSpriteVisible(front, 0);
    EXPECT_EQ(e.FindSpriteAt(7, 7), front);
    EXPECT_EQ(e.FindSpriteAt(2, 2), same);  // equal depth: the later one is drawn on top
    e.DeleteSprite(same);
    EXPECT_EQ(e.FindSpriteAt(2, 2), back);
    // A sprite at x 0 and 10 wide covers x from 0 up to but not including 10.
    EXPECT_EQ(e.FindSpriteAt(10, 2), 0);  // right edge is outside
    EXPECT_EQ(e.FindSpriteAt(40, 40), 0);
}

TEST(EngineTexts, PropertiesReadBackAndTotalWidthFollowsTheFontCells) {
    EngineFixture f;
    Engine& e = *f.engine;
    // At 32 x 32 the picture holds 16 columns and 6 rows of cells. A character is as wide as the
    // text size times the cell's width over its height, here 1.
    const int font = f.Image("pixelmix.png", 512, 192);  // cells of 32 x 32
    const int t = e.CreateText("HELLO");
    e.SetTextFontImage(t, font);
    e.SetTextSize(t, 32);
    e.SetTextSpacing(t, -16);
    // Spacing counts between characters, so five of them have four gaps: 160 - 64 = 96.
    EXPECT_FLOAT_EQ(e.GetTextTotalWidth(t), 5 * 32 - 4 * 16);
    e.SetTextSize(t, 16);
    EXPECT_FLOAT_EQ(e.GetTextSize(t), 16);
    // The spacing is in units of its own and does not shrink with the text size: 80 - 64 = 16.
    EXPECT_FLOAT_EQ(e.GetTextTotalWidth(t), 5 * 16 - 4 * 16);

    e.SetTextFontImage(t, -1);  // an unknown image leaves the font
    EXPECT_EQ(e.Text(t)->fontImage, font);
    e.SetTextFontImage(t, 0);  // the built-in font's cells are 8 x 12
    e.SetTextSpacing(t, 0);
    // The size is the height of a character. At 12 the 8 x 12 cells are drawn 8 wide, so five
    // characters take 40.
    e.SetTextSize(t, 12);
    EXPECT_FLOAT_EQ(e.GetTextTotalWidth(t), 5 * 8);

    e.SetTextString(t, "");
    EXPECT_FLOAT_EQ(e.GetTextTotalWidth(t), 0);
    // Colour parts are limited to 255, so an alpha of 300 is stored as 255 while 100 passes
    // unchanged.
    e.SetTextColor(t, 255, 100, 0, 300);
    EXPECT_EQ(e.Text(t)->green, 100);
    EXPECT_EQ(e.Text(t)->alpha, 255);
    e.SetTextX(t, -301);
    EXPECT_FLOAT_EQ(e.Text(t)->x, -301);
    e.DeleteText(t);
    EXPECT_EQ(e.GetTextExists(t), 0);
    // The id of the deleted text is not given out again.
    EXPECT_EQ(e.CreateText("x"), t + 1);
}

TEST(EngineSounds, IdsComeInLoadOrderAndUnreadableFilesGiveZero) {
    EngineFixture f;
    Engine& e = *f.engine;
    WriteWave(f.bundle / "click.wav", 200);
    WriteWave(f.bundle / "noise.wav", 200);
    // Six bytes stop in the middle of the size field that follows RIFF.
    WriteBytes(f.bundle / "bad.wav", {'R', 'I', 'F', 'F', 0, 0});
    // A last chunk of odd size without its pad byte, and no sound.
    WriteBytes(f.bundle / "odd.wav", {'R', 'I', 'F', 'F', 15, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'j', 'u', 'n', 'k', 3,  0, 0, 0, 1,   2,   3});
    // Failed loads use up no id: three refusals lie between the two good files, yet noise.wav gets
    // 2.
    EXPECT_EQ(e.LoadSound("click.wav"), 1);
    EXPECT_EQ(e.LoadSound("missing.wav"), 0);
    EXPECT_EQ(e.LoadSound("bad.wav"), 0);
    // The junk chunk ends at byte 12 + 8 + 3 = 23, which is also the end of the file. A reader
    // that skips to the next even offset must cope with landing one byte past the end.
    EXPECT_EQ(e.LoadSound("odd.wav"), 0);
    EXPECT_EQ(e.LoadSound("noise.wav"), 2);
    EXPECT_TRUE(f.log->Contains("bad.wav"));
}

TEST(EngineSounds, InstancesAreCountedWithoutADeviceAndStopEndsThemAll) {
    EngineFixture f;
    Engine& e = *f.engine;
    // Long enough that the one-shot is still playing when the instances are counted.
    WriteWave(f.bundle / "noise.wav", 60'000);
    const int id = e.LoadSound("noise.wav");
    // The last argument is 0 for a single play and 1 for a loop; both kinds count as instances,
    // and StopSound ends both.
    e.PlaySound(id, 80, 0);
    e.PlaySound(id, 80, 1);
    EXPECT_EQ(e.GetSoundInstances(id), 2);
    e.StopSound(id);
    EXPECT_EQ(e.GetSoundInstances(id), 0);
    e.PlaySound(-1, 80, 0);  // refused, nothing plays
    EXPECT_EQ(e.GetSoundInstances(-1), 0);
}

TEST(EngineSounds, OneShotInstanceEndsWithItsLength) {
    EngineFixture f;
    Engine& e = *f.engine;
    WriteWave(f.bundle / "tick.wav", 1);
    const int id = e.LoadSound("tick.wav");
    ASSERT_NE(id, 0);
    e.PlaySound(id, 100, 0);
    // The wait outlasts the sound. No Sync or StopSound comes in between, so the count has to fall
    // by time alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(e.GetSoundInstances(id), 0);
    e.PlaySound(id, 100, 1);  // a loop lasts until stopped
    EXPECT_EQ(e.GetSoundInstances(id), 1);
}

TEST(EngineVirtualButtons, AddRefusesIndexesOutOfRangeOrInUse) {
    EngineFixture f;
    Engine& e = *f.engine;
    // Valid indexes run from 1 to 12, so 0 and 13 are the nearest values outside.
    for (int index : {0, 13, -1}) {
        e.AddVirtualButton(index, 100, 100, 50);
        EXPECT_EQ(e.GetVirtualButtonExists(index), 0) << index;
    }
    e.AddVirtualButton(12, 100, 100, 50);
    // The index is in use, so this call changes nothing and the size stays 50 instead of becoming
    // 80.
    e.AddVirtualButton(12, 300, 300, 80);
    EXPECT_FLOAT_EQ(e.VirtualButton(12)->size, 50);
    EXPECT_TRUE(f.log->Contains("AddVirtualButton: refused index 13"));
}

TEST(EngineVirtualButtons, PressAndReleaseComeFromTouchesBetweenTheLastTwoSyncs) {
    EngineFixture f;
    Engine& e = *f.engine;  // view points equal virtual units before InitEngine
    e.AddVirtualButton(1, 100, 100, 40);
    // A button of size 40 has a radius of 20. The touch is about 14 from the centre, so it hits.
    e.OnTouchBegan(7, 110, 110);
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 0);  // not before the next Sync
    e.Sync();
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 1);
    EXPECT_EQ(e.GetVirtualButtonState(1), 1);
    // Pressed and Released hold for one Sync, while State holds as long as the touch is down. A
    // second Sync without new events therefore clears Pressed and leaves State at 1.
    e.Sync();
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 0);
    EXPECT_EQ(e.GetVirtualButtonState(1), 1);
    e.OnTouchEnded(7, 110, 110);
    e.Sync();
    EXPECT_EQ(e.GetVirtualButtonReleased(1), 1);
    EXPECT_EQ(e.GetVirtualButtonState(1), 0);

    // A tap between two frames is both a press and a release.
    e.OnTouchBegan(8, 100, 100);
    e.OnTouchEnded(8, 100, 100);
    e.Sync();
    // Both changes must survive although the touch is already gone at the Sync; comparing just the
    // state at two Syncs would miss the tap.
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 1);
    EXPECT_EQ(e.GetVirtualButtonReleased(1), 1);
}

TEST(EngineVirtualButtons, HitTestIsACircleAndInactiveButtonsNeverPress) {
    EngineFixture f;
    Engine& e = *f.engine;
    e.AddVirtualButton(1, 100, 100, 40);
    e.AddVirtualButton(2, 300, 100, 40);
    e.SetVirtualButtonActive(2, 0);
    // The touch is 18 off on both axes, within the half side of 20, but 18 * 1.41 is about 25 from
    // the centre and so beyond the radius.
    e.OnTouchBegan(1, 118, 118);  // inside the square, outside the circle
    e.OnTouchBegan(2, 300, 100);
    e.Sync();
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 0);
    EXPECT_EQ(e.GetVirtualButtonPressed(2), 0);
    // The touch sat at the centre of the inactive button. Since it caused no press, lifting it
    // must cause no release either.
    e.OnTouchEnded(2, 300, 100);
    // The new point is 5 off on both axes, about 7 from the centre and well inside the radius of
    // 20.
    e.OnTouchMoved(1, 105, 95);  // sliding onto a button presses it
    e.Sync();
    EXPECT_EQ(e.GetVirtualButtonReleased(2), 0);
    EXPECT_EQ(e.GetVirtualButtonPressed(1), 1);
}

TEST(EnginePointer, ViewPointsBecomeVirtualUnitsThroughTheLetterbox) {
    EngineFixture f;
    Engine& e = *f.engine;
    e.SetVirtualResolution(1136, 640);
    e.OnTouchBegan(9, 700, 600);  // before InitEngine a point is a unit
    e.OnTouchEnded(9, 700, 600);
    e.Sync();
    EXPECT_FLOAT_EQ(e.GetPointerX(), 700);
    EXPECT_FLOAT_EQ(e.GetPointerY(), 600);
    // A window of 568 x 400 points drawn at 1136 x 800 pixels: the 1136 x 640 screen is
    // centred with 80 pixels above and below.
    e.InitEngine({568, 400, 1136, 800});
    // Points are doubled to pixels, giving (568, 80). Taking off the 80 pixel bar leaves y at 0,
    // the top edge of the virtual screen; one pixel is one unit here.
    e.OnTouchBegan(1, 284, 40);
    e.Sync();
    EXPECT_EQ(e.GetPointerState(), 1);
    EXPECT_EQ(e.GetPointerPressed(), 1);
    EXPECT_FLOAT_EQ(e.GetPointerX(), 568);
    EXPECT_FLOAT_EQ(e.GetPointerY(), 0);
    // The point doubles to (20, 400), and less the bar this is (20, 320). The position stays
    // readable after the touch has ended.
    e.OnTouchMoved(1, 10, 200);
    e.OnTouchEnded(1, 10, 200);
    e.Sync();
    EXPECT_EQ(e.GetPointerState(), 0);
    EXPECT_EQ(e.GetPointerReleased(), 1);
    EXPECT_FLOAT_EQ(e.GetPointerX(), 20);
    EXPECT_FLOAT_EQ(e.GetPointerY(), 320);
    e.Sync();
    EXPECT_EQ(e.GetPointerReleased(), 0);
}

TEST(EngineDisplay, OrientationAndSyncWithTheNullRenderer) {
    EngineFixture f;
    Engine& e = *f.engine;
    // The four flags stand for orientations 1 to 4, so this allows 4 alone. A number outside that
    // range, such as 5, answers 0.
    e.SetOrientationAllowed(0, 0, 0, 1);
    EXPECT_EQ(e.GetOrientationAllowed(4), 1);
    EXPECT_EQ(e.GetOrientationAllowed(1), 0);
    EXPECT_EQ(e.GetOrientationAllowed(5), 0);
    e.SetDeviceOrientation(4);
    // Orientation 1 is not allowed, so the report is ignored and the device stays at 4.
    e.SetDeviceOrientation(1);
    EXPECT_EQ(e.GetDeviceOrientation(), 4);

    int painted = 0;
    e.SetOverlayPainter([&] { ++painted; });
    // If a rate of one frame a second were waited for, the five Syncs would overrun the limit of
    // one second checked below.
    e.SetSyncRate(1, 1);  // the null renderer never waits for it
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        e.Sync();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The overlay is painted once for each Sync, even though the null renderer shows nothing.
    EXPECT_EQ(painted, 5);
    EXPECT_EQ(e.SyncCount(), 5u);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST(EngineImages, PrefetchedFilesLoadInAnyOrderAndUntakenOnesAreDropped) {
    EngineFixture f;
    Engine& e = *f.engine;
    std::vector<std::string> files;
    // The widths run from 1 to 20, so a width names its file: f0.png is 1 wide and f3.png is 4.
    for (int i = 0; i < 20; ++i) {
        files.push_back("f" + std::to_string(i) + ".png");
        WritePng(f.bundle / files.back(), i + 1, 2, {1, 2, 3, 255});
    }
    files.push_back("missing.png");
    files.push_back("f3.png");  // the same file twice
    e.PrefetchImages(files);
    // The loads follow neither the order of the list nor its length, and a load must still get its
    // own file's picture. f3.png is listed twice and loaded twice with the same result.
    EXPECT_EQ(e.GetImageWidth(e.LoadImage("f3.png")), 4);
    EXPECT_EQ(e.GetImageWidth(e.LoadImage("f0.png")), 1);
    EXPECT_EQ(e.GetImageWidth(e.LoadImage("f3.png")), 4);
    // Reading ahead does not change how a failure looks: the load still gives the placeholder and
    // a log line.
    EXPECT_TRUE(e.Image(e.LoadImage("missing.png"))->placeholder);
    EXPECT_TRUE(f.log->Contains("missing.png"));
    WritePng(f.bundle / "unlisted.png", 7, 7, {0, 0, 0, 255});
    EXPECT_EQ(e.GetImageWidth(e.LoadImage("unlisted.png")), 7);  // read the plain way
    e.PrefetchImages(files);  // the rest of the first batch is dropped
    // The engine goes away with the second batch still decoding.
}

}  // namespace
}  // namespace velmora::testing
