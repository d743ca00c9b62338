#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// The entry action of "Idle": the six LCD texts from AppState, made or updated, the four
// black ones visible only while the box is on. Main thread.
void ShowLcd(AppContext& context);

// The LCD's description of a channel: "FREE CHANNEL", "PRIVATE CHANNEL", the country
// channel's name followed by " CHANNEL", or nothing outside 1 to 99.
std::string ChannelDescription(const AppContext& context, int channel);

}  // namespace velmora
