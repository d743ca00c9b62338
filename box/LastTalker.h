#pragma once

#include "core/AppContext.h"

namespace velmora {

// The sender of the playing message: the name between two copies of the country's
// flag. Main thread only.

// Creates the three elements from AppState's talker fields, or updates them in place.
void ShowLastTalker(AppContext& context);
// Deletes the three elements and sets PlayerState to "fermo".
void ClearLastTalker(AppContext& context);

}  // namespace velmora
