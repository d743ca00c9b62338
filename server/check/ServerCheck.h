#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// The start-up check, once per run: asks the server whether it is there, sets
// ServerOnline, places the news text (or the failure text, with the alert "HV Server
// Connection failed.") beyond the right edge at y, and sets AppState.serverChecked.
// Main thread only; blocks it for the whole exchange.
void CheckServerStatus(AppContext& context, const std::string& product, const std::string& colour,
                       int y);

// The news text's y for the screen's long side in points: 62 at 480, 70 at 568, 75 on
// any larger screen.
int NewsTickerY(int screenLong);

// Starts the news ticker ("news" is the only mode); AppLoop scrolls it from the next
// frame on. Main thread only.
void ShowNewsPanel(AppContext& context, const std::string& mode);

}  // namespace velmora
