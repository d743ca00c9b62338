#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::platform {

// The main thread's run loop: work handed over by other threads, run in the order it
// was posted, before the next frame. Workers hold it by shared_ptr so that a loop shut
// down with a context never leaves them writing into freed memory.
class RunLoop {
  public:
    // The thread that constructs the loop is its main thread.
    RunLoop();

    // Any thread. Queues the task; once the loop is shut down, drops it.
    void Post(std::function<void()> task);

    // Any thread. Runs the task on the main thread and returns once it has run: at once
    // when called on the main thread, otherwise after the main thread's next Drain.
    // Returns false, without running it, when the loop is or gets shut down first.
    bool PostAndWait(std::function<void()> task);

    // Main thread only. Runs every task posted before the call, in order; tasks posted
    // while it runs wait for the next Drain.
    void Drain();

    // Any thread. Refuses new tasks, drops the queued ones and releases every waiter.
    void Shutdown();

    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool IsShutDown() const;
    std::size_t Pending() const;

  private:
    struct Task {
        std::function<void()> run;
        std::shared_ptr<bool> done;  // set under mutex_ once run, for PostAndWait
    };

    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<Task> tasks_;
    bool shutDown_ = false;
};

}  // namespace velmora::platform
