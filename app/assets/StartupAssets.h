#pragma once

#include "core/AppContext.h"

namespace velmora {

// The assets every screen takes for granted, loaded once by AppBegin on the main thread,
// after the display set-up. Results of the loads are not checked: a missing file leaves the
// engine's placeholder (images) or ID 0 (sounds) and start-up goes on.

// The two bitmap-font images (their IDs into PixelmixFont and PixelmixOmbraFont), then the
// progress bar's, the LEDs' and the agreement buttons' images, with the default filtering.
void LoadFontsAndBasicImages(AppContext& context);

// The five sounds; "scelta" and "rivedove_empty" are loaded from each other's file.
void LoadSounds(AppContext& context);

// The box's own images behind a progress bar at the screen's centre: 34 fixed requests
// (the rack by screen class) and one per flag-table row, whose imageName it writes first.
// Main thread; draws its own frames until the last image is in.
void LoadUiImages(AppContext& context);

}  // namespace velmora
