#pragma once

#include "core/AppContext.h"

namespace velmora {

// Runs the entry action of ScreenState once; clears RefreshScreen unless the state
// chained on to another. Main thread, from the frame loop.
void ApplyState(AppContext& context);

// The password prompt was answered, with either button: the box goes back to "Idle" and
// redraws. Main thread, from the prompt's delegate.
void AnswerPasswordPrompt(AppContext& context);

}  // namespace velmora
