#pragma once

#include <string_view>

namespace velmora {

// The transfer LEDs' activity entries: "upload", "download", "idle" or "errore"; any
// other word does nothing. Safe on any thread; the LED itself changes on the main thread.
class StatusLeds {
  public:
    // The upload LED.
    void SetStatusSend(std::string_view activity);
    // The download LED.
    void SetStatusReceive(std::string_view activity);
};

}  // namespace velmora
