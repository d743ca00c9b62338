#include "box/ScreenStates.h"

namespace velmora {

void ApplyState(AppContext&) {}

}  // namespace velmora
