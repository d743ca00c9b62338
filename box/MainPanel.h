#pragma once

#include "core/AppContext.h"

namespace velmora {

// The entry action of "PreparaSfondo": the interface images, the start-up server check
// with what depends on the server's answer (LEDs, location, ignore list, polling thread),
// the front panel, its note, its twelve buttons and the news ticker; then "Idle". Main
// thread, once per run.
void PrepareMainPanel(AppContext& context);

}  // namespace velmora
