/*
 * Posts tasks from a worker thread and runs them by draining the loop on the test's thread, which
 * acts as the main thread. Joins and waits on Pending fix the order between the two threads, so no
 * test depends on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runloop/RunLoop.h"

namespace velmora::platform {
namespace {

TEST(RunLoop, DrainRunsPostedTasksInOrder) {
    RunLoop loop;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            loop.Post([&seen, i] { seen.push_back(i); });
        }
    });
    // Joining first means all five tasks are queued before the drain, and the vector is touched by
    // one thread only.
    worker.join();
    loop.Drain();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(RunLoop, PostAndWaitReturnsAfterTheMainThreadRanTheTask) {
    RunLoop loop;
    std::atomic<bool> returned{false};
    int value = 0;
    std::thread worker([&] {
        EXPECT_TRUE(loop.PostAndWait([&] { value = 7; }));
        returned = true;
    });
    // Without this wait the drain could find an empty queue, and the join would then hang.
    while (loop.Pending() == 0) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(returned);
    loop.Drain();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(value, 7);
}

TEST(RunLoop, PostAndWaitOnTheMainThreadRunsAtOnce) {
    RunLoop loop;
    int value = 0;
    EXPECT_TRUE(loop.PostAndWait([&] { value = 3; }));
    EXPECT_EQ(value, 3);
}

TEST(RunLoop, ShutdownReleasesAWaiterWithoutRunningItsTask) {
    RunLoop loop;
    bool ran = false;
    // Starts true so that the false expected below must come from PostAndWait.
    std::atomic<bool> result{true};
    std::thread worker([&] { result = loop.PostAndWait([&] { ran = true; }); });
    while (loop.Pending() == 0) {
        std::this_thread::yield();
    }
    loop.Shutdown();
    worker.join();
    loop.Drain();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    // A task posted after shutdown is dropped, not kept for a later drain.
    loop.Post([&] { ran = true; });
    loop.Drain();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmora::platform
