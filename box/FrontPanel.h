#pragma once

#include "core/AppContext.h"

namespace velmora {

// The fixed part of the box (rack background, LCD, volume knob, "talk") and the looks of
// its three themed elements. Main thread only, inside the frame loop.

// Lays the four elements out for the screen class in the switched-off look and resets
// the knob to 0.8. Run again, it updates the same elements.
void BuildFrontPanel(AppContext& context);

// keep 0 advances AppState.colourTheme to the next theme first; any other value
// re-applies the current one. An index outside the themes becomes theme 0.
void ApplyColourTheme(AppContext& context, int keep);

// The switched-off look; the theme index stays as it is.
void ShowSwitchedOff(AppContext& context);

// The knob's display step: a negative volume becomes 0, the cell follows the volume, the
// player takes the volume and the knob sprite shows the cell.
void ShowKnobVolume(AppContext& context);

}  // namespace velmora
