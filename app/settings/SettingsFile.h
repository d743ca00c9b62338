#pragma once

#include <string_view>

#include "core/AppContext.h"

namespace velmora {

// The file in the write folder that keeps channel, colour theme, nickname and the user
// agreement across runs.
inline constexpr std::string_view kSettingsFileName = "velmora.hlv";

// Gives every AppState field but the display fields its start-up value, then reads the
// settings file (creating it when missing). A stored channel that is private (21 to 89)
// or outside 1 to 99 starts the box on channel 1; the file keeps it until the next write.
// Main thread, once from AppBegin.
void InitSettings(AppContext& context);

// "Leggi" reads the settings file into AppState, writing it from AppState when it is
// missing or cannot be read (a folder or a pipe under its name stays); "Scrivi" writes it
// whole; any other word does nothing. Failures are logged by the engine's file
// operations and leave AppState as it was. Main thread.
void SettingsFile(AppContext& context, std::string_view word);

}  // namespace velmora
