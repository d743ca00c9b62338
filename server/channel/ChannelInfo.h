#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// Asks the server about AppState.channel and stores its lock, its user count and the
// LCD label, then raises RefreshScreen. Mode 0 asks with "DammiInfoCanale", mode 1 with
// "AggiornaInfoCanale", any other mode asks nothing and stores the placeholder "-".
// A failed attempt is repeated with mode 1 up to settings.channelInfoAttempts attempts
// in all; then the placeholder is stored. Main thread only; modes 0 and 1 block it for
// every exchange.
void RequestChannelInfo(AppContext& context, int mode);

// Channels 21 to 89: each has its password, which the box asks for before it talks there.
bool IsPrivateChannel(int channel);

// The LCD label of a channel: "+CH:" or "-CH:" on a private channel by whether the lock
// is "B", "CH:" on any other.
std::string ChannelLabel(int channel, const std::string& lock);

}  // namespace velmora
