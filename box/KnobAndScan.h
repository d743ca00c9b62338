#pragma once

#include "core/AppContext.h"

namespace velmora {

// One step of the volume knob's drag and one step of a running scan. Main thread, from
// the frame loop in "Idle".
void UpdateVolumeKnob(AppContext& context);
void ScanStep(AppContext& context);

}  // namespace velmora
