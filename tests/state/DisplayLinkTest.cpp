/*
 * Drives display links by calling Refresh by hand, so the firing order is exact and no real time
 * passes. Targets append their number to a shared list, which shows both which links fired and in
 * what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runloop/DisplayLink.h"

namespace velmora::platform {
namespace {

TEST(DisplayLink, FiresEveryFrameIntervalRefreshesUntilInvalidated) {
    RefreshedDisplay display;
    std::vector<int> fired;
    auto everyOther = display.CreateDisplayLink([&] { fired.push_back(2); }, 2);
    auto everyOne = display.CreateDisplayLink([&] { fired.push_back(1); }, 1);
    for (int i = 0; i < 4; ++i) {
        display.Refresh();
    }
    // The interval-2 link skips refreshes 1 and 3. On 2 and 4 it fires before the other because it
    // was created first, giving 1; 2, 1; 1; 2, 1.
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 1, 1, 2, 1}));

    fired.clear();
    everyOne->Invalidate();
    display.Refresh();
    display.Refresh();
    EXPECT_EQ(fired, (std::vector<int>{2}));
    EXPECT_EQ(display.LiveLinks(), 1u);
    // The creation count still includes the invalidated link.
    EXPECT_EQ(display.LinksCreated(), 2u);
}

TEST(DisplayLink, ChangesMadeByATargetDuringARefresh) {
    RefreshedDisplay display;
    std::vector<int> fired;
    // Declared ahead of the first link because its target captures both by reference; second must
    // be assigned before any refresh.
    std::shared_ptr<DisplayLink> second;
    std::shared_ptr<DisplayLink> made;
    auto first = display.CreateDisplayLink(
        [&] {
            fired.push_back(1);
            second->Invalidate();
            if (!made) {
                made = display.CreateDisplayLink([&] { fired.push_back(3); }, 1);
            }
        },
        1);
    second = display.CreateDisplayLink([&] { fired.push_back(2); }, 1);

    display.Refresh();
    EXPECT_EQ(fired, (std::vector<int>{1})) << "an invalidated link stops at once";
    display.Refresh();
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 3}))
        << "a link made in a refresh starts with the next";
}

}  // namespace
}  // namespace velmora::platform
