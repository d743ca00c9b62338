#pragma once

#include "core/AppContext.h"

namespace velmora {

// Poll the virtual buttons and the touch buttons once and act on a press. Main thread,
// from the frame loop.
void PollVirtualButtons(AppContext& context);
void HandleTouch(AppContext& context);

}  // namespace velmora
