#include "box/KnobAndScan.h"

namespace velmora {

void UpdateVolumeKnob(AppContext&) {}

void ScanStep(AppContext&) {}

}  // namespace velmora
