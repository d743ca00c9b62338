#pragma once

#include <string>

#include "assets/Bundle.h"

namespace velmora::assets {

// The 48 x 48 flag shown for a sender's country code: a simple drawing of the flag where the
// generator knows one, the code lettered on a plain field otherwise, and a question mark for
// "BHO", the country the table does not hold.
Canvas DrawFlag(const std::string& code, const Fonts& fonts);

}  // namespace velmora::assets
