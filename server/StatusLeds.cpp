#include "server/StatusLeds.h"

namespace velmora {

// Their effect on the LEDs comes with the LED sprites.
void StatusLeds::SetStatusSend(std::string_view) {}

void StatusLeds::SetStatusReceive(std::string_view) {}

}  // namespace velmora
