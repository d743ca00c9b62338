/*
 * Builds a progress bar from two sprites and a text and keeps their IDs together in one entry of
 * ProgressBarTable. ProgressBarByName packs its arguments into a BarLayout, then creates the three
 * engine objects or reuses those of the entry, and Arrange lays them out in both cases. Images are
 * found by name, so they must be loaded before the bar that uses them.
 */
#include "platform/engine/Engine.h"
#include "ui/ImagesAndSounds.h"
#include "ui/Lookup.h"

namespace velmora {

namespace {

// The words are compared exactly, so "yes" is shown as it stands, while "YES" at percent 40 gives
// "40%".
std::string LabelText(const std::string& label, int percent) {
    if (label == "YES") {
        return platform::Engine::FormatInteger(percent) + "%";
    }
    if (label == "NO") {
        return {};
    }
    return label;
}

struct BarLayout {
    float x, y;
    int percent;
    int depth;
    float scaleX, scaleY;
    int barVisible;
    int fontImage;
    int backVisible;
    int barWidth, barHeight;  // the bar image's pixels, cut to whole numbers
};

// Everything both the making and the updating of a bar set, in the same order.
void Arrange(platform::Engine& engine, const ProgressBarEntry& bar, const BarLayout& l) {
    engine.SetSpritePosition(bar.backSprite, l.x, l.y);
    // The bar's inset within the frame grows with the scale: scale 2 moves it by 8 in x and 4 in
    // y.
    engine.SetSpritePosition(bar.barSprite, l.x + 4 * l.scaleX, l.y + 2 * l.scaleY);
    engine.SetSpriteDepth(bar.backSprite, l.depth + 1);
    engine.SetSpriteDepth(bar.barSprite, l.depth);
    engine.SetTextDepth(bar.textId, l.depth - 1);
    engine.SetSpriteVisible(bar.backSprite, l.backVisible);
    engine.SetSpriteVisible(bar.barSprite, l.barVisible);
    // Whole-number arithmetic that multiplies first: 33 percent of 150 pixels is 4950 / 100 = 49,
    // where dividing first would give 0. The percent is not clamped, so 150 makes the bar longer
    // than its image.
    engine.SetSpriteSize(bar.barSprite, static_cast<float>(l.percent * l.barWidth / 100),
                         static_cast<float>(l.barHeight));
    engine.SetSpriteScale(bar.barSprite, l.scaleX, l.scaleY);
    engine.SetSpriteScale(bar.backSprite, l.scaleX, l.scaleY);

    engine.SetTextFontImage(bar.textId, l.fontImage);
    engine.SetTextAlignment(bar.textId, 1);
    // Measured after the back sprite has its scale, because the text's size and place are worked
    // out from the frame.
    const float frameWidth = engine.GetSpriteWidth(bar.backSprite);
    const float frameHeight = engine.GetSpriteHeight(bar.backSprite);
    // A frame 24 high gives k = 23, so the text gets size 23 and stands at y + 12 - 11, which is y
    // + 1.
    const int k = static_cast<int>(frameHeight - 1);
    engine.SetTextSize(bar.textId, static_cast<float>(k));
    engine.SetTextPosition(bar.textId, l.x + frameWidth / 2,
                           l.y + frameHeight / 2 - static_cast<float>(k / 2));
    engine.SetTextSpacing(bar.textId, -6);
}

}  // namespace

int ProgressBarByName(AppContext& ctx, const std::string& name, const std::string& barImage,
                      float x, float y, int percent, int depth, float scaleX, float scaleY,
                      int barVisible, const std::string& label, int fontImage, int backVisible) {
    platform::Engine& engine = *ctx.platform.engine;
    const ProgressBarEntry* found = FirstByName(ctx.ProgressBarTable, name);
    const int barImageId = ImageIdByName(ctx, barImage);
    const BarLayout layout{x,
                           y,
                           percent,
                           depth,
                           scaleX,
                           scaleY,
                           barVisible,
                           fontImage,
                           backVisible,
                           static_cast<int>(engine.GetImageWidth(barImageId)),
                           static_cast<int>(engine.GetImageHeight(barImageId))};
    const std::string text = LabelText(label, percent);

    if (found == nullptr) {
        ProgressBarEntry bar;
        bar.name = name;
        bar.barSprite = engine.CreateSprite(barImageId);
        // The back image is chosen only here, when the bar is made; later calls can change the
        // bar's image but not this one.
        bar.backSprite = engine.CreateSprite(ImageIdByName(ctx, "fondo_progress"));
        bar.textId = engine.CreateText(text);
        Arrange(engine, bar, layout);
        ctx.ProgressBarTable.push_back(std::move(bar));
        return -1;
    }
    if (engine.GetSpriteImageID(found->barSprite) != barImageId) {
        engine.SetSpriteImage(found->barSprite, barImageId);
    }
    engine.SetTextString(found->textId, text);
    Arrange(engine, *found, layout);
    // This path adds nothing to the table, so found is still valid. The index shifts when an
    // earlier bar is deleted.
    return static_cast<int>(found - ctx.ProgressBarTable.data());
}

void DeleteProgressBarByName(AppContext& ctx, const std::string& name) {
    const ProgressBarEntry* bar = FirstByName(ctx.ProgressBarTable, name);
    if (bar == nullptr) {
        return;
    }
    platform::Engine& engine = *ctx.platform.engine;
    // bar points into the table, so its IDs must be used before the entry is erased.
    engine.DeleteSprite(bar->backSprite);
    engine.DeleteSprite(bar->barSprite);
    engine.DeleteText(bar->textId);
    EraseFirstByName(ctx.ProgressBarTable, name);
}

}  // namespace velmora
