#pragma once

#include "core/AppContext.h"

namespace velmora {

// One step of the volume knob's drag and one step of a running scan. Main thread, from
// the frame loop in "Idle".
void UpdateVolumeKnob(AppContext& context);
void ScanStep(AppContext& context);

// Moves AppState.channel by step, from 99 round to 1 and back, and locks the channel
// reached until its password is given. Main thread.
void StepChannel(AppContext& context, int step);

}  // namespace velmora
