#include "box/Input.h"

namespace velmora {

void PollVirtualButtons(AppContext&) {}

void HandleTouch(AppContext&) {}

}  // namespace velmora
