/*
 * Paces the shell on a steady clock: Pump gets the time left until the next refresh, and a pass
 * runs once that deadline is reached.
 */
#include "app/MainLoop.h"

#include <algorithm>
#include <chrono>

namespace velmora {

void RunMainLoop(Shell& shell, platform::EventSource& events,
                 platform::TerminationSignals& signals) {
    signals.HandOverToMainLoop();
    using Clock = std::chrono::steady_clock;
    const auto period = events.RefreshPeriod();
    auto nextRefresh = Clock::now();
    while (!shell.Terminated()) {
        auto wait = std::max(Clock::duration::zero(), nextRefresh - Clock::now());
        events.Pump(shell, std::chrono::duration_cast<std::chrono::nanoseconds>(wait));
        if (signals.Arrived()) {
            shell.Terminate();
        }
        // Pump may itself have delivered a terminate event, so no pass follows either way of
        // ending.
        if (shell.Terminated()) {
            break;
        }
        auto now = Clock::now();
        if (now >= nextRefresh) {
            shell.RunLoopPass();
            nextRefresh += period;
            // With a 16 ms period, a pass due at 100 and finished at 150 moves the deadline from
            // 116 to 166.
            if (nextRefresh < Clock::now()) {
                nextRefresh = Clock::now() + period;
            }
        }
    }
}

}  // namespace velmora
