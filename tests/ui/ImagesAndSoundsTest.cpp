/*
 * Checks the loading of images and sounds by name, the progress bar built from two sprites and a
 * text, and the queued loading that shows such a bar. Files are written into the fixture's bundle
 * first, since the loaders read from there. Results are then compared in the context's tables and
 * in the engine. LabelsWhileLoading hooks the engine's overlay painter to see the bar between
 * images, as it is gone once the batch ends.
 */
#include <gtest/gtest.h>

#include "tests/support/UiFixture.h"

namespace velmora::testing {
namespace {

using platform::Filter;

TEST(LoadImageByName, LoadingANameAgainReplacesItsImageAtTheEnd) {
    UiFixture f;
    const int first = f.Image("knob", 4, 4);
    f.Image("other", 4, 4);
    const int second = f.Image("knob", 8, 8);
    EXPECT_NE(second, first);
    // The replaced image is deleted from the engine, so an id kept from the first load is no
    // longer valid.
    EXPECT_EQ(f.e.GetImageExists(first), 0);
    ASSERT_EQ(f.ctx.ImageTable.size(), 2u);
    // The entry moves as well: knob, other becomes other, knob.
    EXPECT_EQ(f.ctx.ImageTable.back().name, "knob");
    EXPECT_EQ(f.ctx.ImageTable.back().imageId, second);
    DeleteImageByName(f.ctx, "knob");
    DeleteImageByName(f.ctx, "missing");
    EXPECT_EQ(f.ctx.ImageTable.size(), 1u);
}

TEST(Sounds, EachNameLoadsOnceAndUnreadableFilesKeepAnEntryWithZero) {
    UiFixture f;
    WriteWave(f.bundle / "click.wav", 100);
    const int id = LoadSoundByName(f.ctx, "click", "click.wav");
    // other.wav was never written, yet the call returns the first id: a known name is answered
    // without loading the new file.
    EXPECT_EQ(LoadSoundByName(f.ctx, "click", "other.wav"), id);
    EXPECT_EQ(LoadSoundByName(f.ctx, "missing", "missing.wav"), 0);
    ASSERT_EQ(f.ctx.SoundTable.size(), 2u);
    EXPECT_EQ(f.ctx.SoundTable[1].soundId, 0);
}

TEST(Sounds, PlayingSoundRestartsRatherThanDoublesAndSoundOffPlaysNothing) {
    UiFixture f;
    // The sound has to be still playing when its instances are counted, hence a much longer wave
    // than in the test above.
    WriteWave(f.bundle / "noise.wav", 60'000);
    const int id = LoadSoundByName(f.ctx, "noise", "noise.wav");
    PlaySoundByName(f.ctx, "noise", 80, 0);
    EXPECT_EQ(f.e.GetSoundInstances(id), 0);  // soundOn starts at 0
    f.ctx.AppState.soundOn = 1;
    PlaySoundByName(f.ctx, "noise", 80, 0);
    PlaySoundByName(f.ctx, "noise", 80, 0);
    EXPECT_EQ(f.e.GetSoundInstances(id), 1);
    // An unknown name is looked up as -1 and handed on to the engine, which logs it. Sound must be
    // on for the call to get that far.
    PlaySoundByName(f.ctx, "unknown", 80, 0);
    EXPECT_TRUE(f.log->Contains("PlaySound: sound -1 does not exist"));
    f.ctx.AppState.soundOn = 0;
    PlaySoundByName(f.ctx, "noise", 80, 0);
    // Turning sound off blocks new plays but does not stop the instance already running.
    EXPECT_EQ(f.e.GetSoundInstances(id), 1);
}

TEST(ProgressBarByName, LabelTextByLabelWord) {
    struct Case {
        const char* label;
        int percent;
        const char* shown;
    };
    // NO hides the label, YES shows the percentage, and other words are shown as they stand. No
    // images are loaded, since the text does not depend on them.
    for (const Case c :
         {Case{"NO", 40, ""}, Case{"YES", 40, "40%"}, Case{"Loading", 40, "Loading"}}) {
        SCOPED_TRACE(c.label);
        UiFixture f;
        ProgressBarByName(f.ctx, "bar", "verde", 0, 0, c.percent, 1, 1, 1, 1, c.label, 0, 1);
        EXPECT_EQ(f.e.Text(f.ctx.ProgressBarTable[0].textId)->string, c.shown);
    }
}

TEST(ProgressBarByName, LayoutAtScaleThreeDrawsAHalfBarOf150Units) {
    UiFixture f;
    f.Image("fondo_progress", 108, 12);
    f.Image("verde", 100, 8);
    // Creation returns -1 and an update returns 0, so the result is not an id.
    EXPECT_EQ(ProgressBarByName(f.ctx, "bar", "verde", 200, 300, 50, 1, 3, 3, 1, "YES", 0, 1), -1);
    // A copy of the entry, whose ids are used again after the update below.
    const ProgressBarEntry bar = f.ctx.ProgressBarTable.at(0);
    // The bar image is 100 by 8, so at scale 3 a full bar is 300 by 24, and half of it is 150
    // wide.
    EXPECT_FLOAT_EQ(f.e.GetSpriteWidth(bar.barSprite), 150);
    EXPECT_FLOAT_EQ(f.e.GetSpriteHeight(bar.barSprite), 24);
    // The 108 by 12 frame becomes 324 by 36. Centring a full 300 by 24 bar in it leaves 12 units
    // at the side and 6 above: 200 + 12 and 300 + 6.
    EXPECT_FLOAT_EQ(f.e.GetSpriteX(bar.barSprite), 212);
    EXPECT_FLOAT_EQ(f.e.GetSpriteY(bar.barSprite), 306);
    EXPECT_FLOAT_EQ(f.e.GetSpriteWidth(bar.backSprite), 324);
    EXPECT_EQ(f.e.Sprite(bar.backSprite)->depth, 2);
    EXPECT_EQ(f.e.Sprite(bar.barSprite)->depth, 1);
    const auto& label = *f.e.Text(bar.textId);
    EXPECT_EQ(label.depth, 0);
    EXPECT_EQ(label.size, 35);  // the frame's 36 units less one
    EXPECT_EQ(label.alignment, 1);
    EXPECT_EQ(label.spacing, -6);
    // Half the frame's width of 324 puts the label at its centre. Vertically it is half the
    // height, 18, less half the text size of 35 rounded down, 17.
    EXPECT_FLOAT_EQ(label.x, 200 + 162);
    EXPECT_FLOAT_EQ(label.y, 300 + 18 - 17);

    EXPECT_EQ(ProgressBarByName(f.ctx, "bar", "verde", 200, 300, 100, 1, 3, 3, 1, "YES", 0, 1), 0);
    EXPECT_FLOAT_EQ(f.e.GetSpriteWidth(bar.barSprite), 300);
    // Read through the reference taken before the update, so the text was changed in place and not
    // made anew.
    EXPECT_EQ(label.string, "100%");
    EXPECT_EQ(f.ctx.ProgressBarTable.size(), 1u);
}

TEST(ProgressBarByName, MissingImagesGiveSpriteZeroAndDeleteRemovesAllThree) {
    UiFixture f;
    ProgressBarByName(f.ctx, "bar", "verde", 0, 0, 50, 1, 1, 1, 1, "YES", 0, 1);
    // Copied because the deletion removes the entry, while the text's id is still needed to check
    // that it has gone.
    const ProgressBarEntry bar = f.ctx.ProgressBarTable.at(0);
    EXPECT_EQ(bar.barSprite, 0);
    EXPECT_EQ(bar.backSprite, 0);
    DeleteProgressBarByName(f.ctx, "bar");
    EXPECT_TRUE(f.ctx.ProgressBarTable.empty());
    EXPECT_EQ(f.e.GetTextExists(bar.textId), 0);
}

// Reads the loading bar's label at every frame drawn while the batch loads.
std::vector<std::string> LabelsWhileLoading(UiFixture& f, int images) {
    // Loaded directly and not queued, so these two do not count in the batch's percentages.
    f.Image("fondo_progress", 108, 12);
    f.Image("progressbar_verde", 100, 8);
    for (int i = 0; i < images; ++i) {
        const std::string name = "flag" + std::to_string(i);
        WritePng(f.bundle / (name + ".png"), 6, 4, {0, 0, 255, 255});
        // The last argument is 1 for odd images and 0 for even ones, which gives the callers both
        // filters to check.
        QueueImage(f.ctx, name, name + ".png", i % 2);
    }
    std::vector<std::string> labels;
    f.e.SetOverlayPainter([&] {
        // A frame drawn without the bar adds "none", so the callers' comparison of the whole list
        // also catches a frame too many.
        const ProgressBarEntry* bar = FirstByName(f.ctx.ProgressBarTable, "loading_bar");
        labels.push_back(bar ? f.e.Text(bar->textId)->string : "none");
    });
    LoadQueuedImages(f.ctx, 568, 320, 0, 3);
    return labels;
}

TEST(LoadQueuedImages, BarShowsThePercentAfterEveryImageAndIsGoneAtTheEnd) {
    UiFixture f;
    // Percentages are rounded down: one of three gives 33 and two of three give 66.
    EXPECT_EQ(LabelsWhileLoading(f, 3), (std::vector<std::string>{"33%", "66%", "100%"}));
    EXPECT_TRUE(f.ctx.ImageLoadQueue.empty());
    EXPECT_TRUE(f.ctx.ProgressBarTable.empty());
    EXPECT_TRUE(f.e.GetScene().texts.empty());
    EXPECT_EQ(f.e.GetScene().sprites.size(), 0u);
    const int linear = ImageIdByName(f.ctx, "flag1");
    EXPECT_EQ(f.e.Image(linear)->magFilter, Filter::linear);
    EXPECT_EQ(f.e.Image(linear)->minFilter, Filter::linear);
    EXPECT_EQ(f.e.Image(ImageIdByName(f.ctx, "flag0"))->magFilter, Filter::nearest);
    EXPECT_EQ(f.e.GetImageWidth(ImageIdByName(f.ctx, "flag2")), 6);
}

TEST(LoadQueuedImages, OneImageShowsOneHundredOnce) {
    UiFixture f;
    EXPECT_EQ(LabelsWhileLoading(f, 1), (std::vector<std::string>{"100%"}));
}

TEST(LoadQueuedImages, EmptyQueueDrawsNothing) {
    UiFixture f;
    LoadQueuedImages(f.ctx, 568, 320, 0, 3);
    // An empty queue must not cost even one frame.
    EXPECT_EQ(f.e.SyncCount(), 0u);
    EXPECT_TRUE(f.ctx.ProgressBarTable.empty());
}

TEST(LoadQueuedImages, MissingFileStillGetsAnImageAndTheBatchGoesOn) {
    UiFixture f;
    WritePng(f.bundle / "b.png", 3, 3, {0, 0, 0, 255});
    QueueImage(f.ctx, "a", "missing.png", 0);
    QueueImage(f.ctx, "b", "b.png", 0);
    LoadQueuedImages(f.ctx, 100, 100, 0, 1);
    // A missing image file gets a placeholder with an id of its own, unlike a missing sound, which
    // is listed with 0.
    EXPECT_TRUE(f.e.Image(ImageIdByName(f.ctx, "a"))->placeholder);
    EXPECT_EQ(f.e.GetImageWidth(ImageIdByName(f.ctx, "b")), 3);
    EXPECT_TRUE(f.log->Contains("missing.png"));
}

}  // namespace
}  // namespace velmora::testing
