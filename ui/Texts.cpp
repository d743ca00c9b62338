/*
 * Makes, updates, hides and deletes named texts, whose IDs, names and effect words live in
 * TextTable. TextByName parses the colour, finds or creates the engine text, sets its properties
 * and stores the effect word for AnimateTextEffects. That function overwrites the visibility of
 * "BLINK" texts and the spacing of "ZOOM" texts, so those values last only until it next runs.
 */
#include "core/SplitString.h"
#include "platform/engine/Engine.h"
#include "ui/Lookup.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {

namespace {

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
};

Colour ParseColour(const std::string& colour) {
    const std::vector<std::string> pieces = SplitString("-", colour);
    int values[4] = {0, 0, 0, 0};
    // "255-128-0" leaves alpha at 0, and a fifth piece is ignored.
    for (std::size_t i = 0; i < 4 && i < pieces.size(); ++i) {
        values[i] = platform::Engine::ParseInteger(pieces[i]);
    }
    return {values[0], values[1], values[2], values[3]};
}

// The filters belong to the font image: the latest call decides them for every text
// that shares it.
void FontStep(platform::Engine& engine, int text, int size, int fontImage) {
    if (fontImage == 0) {
        return;
    }
    // Sizes that are multiples of 8 take filter 0, all others filter 1: size 16 gives 0 and size
    // 20 gives 1.
    const int filter = size % 8 == 0 ? 0 : 1;
    engine.SetImageMagFilter(fontImage, filter);
    engine.SetImageMinFilter(fontImage, filter);
    engine.SetTextFontImage(text, fontImage);
}

}  // namespace

int TextByName(AppContext& ctx, const std::string& name, const std::string& text, float x, float y,
               int depth, int size, float spacing, int alignment, const std::string& colour,
               int visible, int fontImage, const std::string& effect) {
    platform::Engine& engine = *ctx.platform.engine;
    const Colour c = ParseColour(colour);
    // The pointer goes into the table's storage, which push_back can move; the append below runs
    // only when it is null.
    TextEntry* entry = FirstByName(ctx.TextTable, name);
    const int id = entry == nullptr ? engine.CreateText(text) : entry->textId;
    engine.SetTextColor(id, c.red, c.green, c.blue, c.alpha);
    engine.SetTextSize(id, static_cast<float>(size));
    engine.SetTextSpacing(id, spacing);
    engine.SetTextAlignment(id, alignment);
    engine.SetTextPosition(id, x, y);
    engine.SetTextDepth(id, depth);
    if (entry != nullptr) {
        // A new text was made with its string; an existing one gets it here.
        entry->effect = effect;
        engine.SetTextString(id, text);
    }
    engine.SetTextVisible(id, visible);
    FontStep(engine, id, size, fontImage);
    if (entry == nullptr) {
        ctx.TextTable.push_back({id, name, effect});
    }
    return id;
}

void SetTextVisibleByName(AppContext& ctx, const std::string& name, int visible) {
    const int text = TextIdByName(ctx, name);
    if (text != -1) {
        ctx.platform.engine->SetTextVisible(text, visible);
    }
}

void DeleteTextByName(AppContext& ctx, const std::string& name) {
    const int text = TextIdByName(ctx, name);
    if (text == -1) {
        return;
    }
    ctx.platform.engine->DeleteText(text);
    // The lookup and the erase both take the first entry of the name, so the deleted text and the
    // removed entry belong together.
    EraseFirstByName(ctx.TextTable, name);
}

}  // namespace velmora
