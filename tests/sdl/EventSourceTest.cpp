/*
 * Checks how EventWaitMilliseconds turns a nanosecond wait into whole milliseconds: 1ms + 1ns
 * gives 2, since rounding down would end the wait early, and a negative wait gives 0.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlEventSource.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;

TEST(SdlEventSource, WaitsForEventsInWholeMillisecondsRoundedUp) {
    struct Case {
        std::chrono::nanoseconds wait;
        int milliseconds;
    };
    for (Case c : {Case{0ns, 0}, Case{-3ms, 0}, Case{1ns, 1}, Case{999us, 1}, Case{1ms, 1},
                   Case{1ms + 1ns, 2}, Case{16'666'667ns, 17}}) {
        SCOPED_TRACE(c.wait.count());
        EXPECT_EQ(EventWaitMilliseconds(c.wait), c.milliseconds);
    }
}

}  // namespace
}  // namespace velmora::platform
