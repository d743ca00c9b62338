#pragma once

#include "core/AppContext.h"

namespace velmora {

// Advances TextEffectClock (0 to 99, wrapping) and applies every text's effect for it:
// "BLINK" hides the text in the first and third quarters and shows it in the others;
// "ZOOM" grows the size by 0.1 in the first and third quarters and shrinks it in the
// others, the spacing following at minus half the size. Any other word does nothing.
// Once per frame, main thread, before Sync; allocates nothing.
void AnimateTextEffects(AppContext& ctx);

}  // namespace velmora
