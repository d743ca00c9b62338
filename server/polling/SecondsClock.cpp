/*
 * Cuts the steady clock's reading to whole seconds, 3.9 becoming 3; only differences between
 * readings carry meaning.
 */
#include "server/polling/SecondsClock.h"

#include <chrono>

namespace velmora {

std::int64_t SteadySecondsClock::NowSeconds() const {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceStart).count();
}

}  // namespace velmora
