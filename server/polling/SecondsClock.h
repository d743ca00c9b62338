#pragma once

#include <cstdint>

namespace velmora {

// The polling thread's clock: whole seconds that never go back, whatever is done to the
// system time. Safe on any thread.
class SecondsClock {
  public:
    virtual ~SecondsClock() = default;
    virtual std::int64_t NowSeconds() const = 0;
};

// The monotonic clock of the machine.
class SteadySecondsClock final : public SecondsClock {
  public:
    std::int64_t NowSeconds() const override;
};

}  // namespace velmora
