/*
 * Moves all blinking and zooming texts one step along a single shared clock, so texts with the
 * same effect change in phase.
 */
#include "ui/TextEffects.h"

#include "platform/engine/Engine.h"

namespace velmora {

void AnimateTextEffects(AppContext& ctx) {
    ctx.TextEffectClock = ctx.TextEffectClock + 1 > 99 ? 0 : ctx.TextEffectClock + 1;
    platform::Engine& engine = *ctx.platform.engine;
    // Quarters 0-24 and 50-74 act alike, and so do 25-49 and 75-99.
    const bool firstHalfOfPeriod = ctx.TextEffectClock % 50 < 25;
    for (const TextEntry& entry : ctx.TextTable) {
        if (entry.effect == "BLINK") {
            engine.SetTextVisible(entry.textId, firstHalfOfPeriod ? 0 : 1);
        } else if (entry.effect == "ZOOM") {
            // Over 50 calls, 25 steps up and 25 down cancel out, a swing of about 2.5. Each step
            // starts from the engine's current size, so a TextByName call in between restarts the
            // swing from the size it sets.
            const auto size = static_cast<float>(engine.GetTextSize(entry.textId) +
                                                 (firstHalfOfPeriod ? 0.1 : -0.1));
            engine.SetTextSize(entry.textId, size);
            engine.SetTextSpacing(entry.textId, -size / 2);
        }
    }
}

}  // namespace velmora
