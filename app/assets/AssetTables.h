#pragma once

#include "app/state/AppContext.h"

namespace velmora {

// The three fixed tables, filled once by AppBegin on the main thread, after the sounds and
// before the settings file is read. They write into the context's existing elements.

// Ten country names; element i names channel 90 + i.
void InitChannelCountries(AppContext& context);

// Code and file of all 249 rows; each row's imageName keeps its value.
void InitFlagTable(AppContext& context);

// The five image names of each of the three colour themes.
void InitColourThemes(AppContext& context);

}  // namespace velmora
