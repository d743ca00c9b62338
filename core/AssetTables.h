#pragma once

#include <array>

#include "core/AppContext.h"

namespace velmora {

// The flag table's 249 rows as plain data, code and file of each (no image names): what
// the bundle generator draws its flags from, without a context.
std::array<CountryFlag, 249> FlagRows();

// The three fixed tables, filled once by AppBegin on the main thread, after the sounds and
// before the settings file is read. They write into the context's existing elements.

// Ten country names; element i names channel 90 + i.
void InitChannelCountries(AppContext& context);

// Code and file of all 249 rows; each row's imageName keeps its value.
void InitFlagTable(AppContext& context);

// The five image names of each of the three colour themes.
void InitColourThemes(AppContext& context);

}  // namespace velmora
