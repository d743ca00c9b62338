#pragma once

#include <string>
#include <string_view>

#include "core/AppContext.h"

namespace velmora {

// The one dispatcher of the box's controls: acts on the element named, when its
// condition holds, and always raises RefreshScreen so the effect is drawn this frame.
// Main thread, from the input polling only.
void OnButton(AppContext& context, const std::string& name);

// The scan's target as the server's reply spells it, read the way atoi reads a number:
// leading blanks and a sign, digits up to the first other character, 0 without digits.
// A number beyond int's range is held at its end.
int ScanTargetFromReply(std::string_view reply);

}  // namespace velmora
