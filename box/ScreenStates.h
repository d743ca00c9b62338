#pragma once

#include "core/AppContext.h"

namespace velmora {

// Runs the entry action of ScreenState once; clears RefreshScreen unless the state
// chained on to another. Main thread, from the frame loop.
void ApplyState(AppContext& context);

}  // namespace velmora
