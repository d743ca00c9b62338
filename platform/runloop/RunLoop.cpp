/*
 * Carries tasks from other threads to the thread that calls Drain, in the order they were posted.
 * Shutdown drops what is still queued and refuses new tasks.
 */
#include "platform/runloop/RunLoop.h"

namespace velmora::platform {

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

void RunLoop::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!shutDown_) {
        tasks_.push_back({std::move(task), nullptr});
    }
}

// On the main thread the task runs at once, since waiting there for Drain would block forever.
bool RunLoop::PostAndWait(std::function<void()> task) {
    if (IsMainThread()) {
        if (IsShutDown()) {
            return false;
        }
        task();
        return true;
    }
    // Shared with the queued task, so Drain can still set it after a shutdown has released the
    // waiting caller.
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(mutex_);
    if (shutDown_) {
        return false;
    }
    tasks_.push_back({std::move(task), done});
    finished_.wait(lock, [&] { return *done || shutDown_; });
    return *done;
}

void RunLoop::Drain() {
    std::unique_lock lock(mutex_);
    if (tasks_.empty()) {
        // Most frames: nothing handed over, and no queue made for it.
        return;
    }
    // Tasks run unlocked and may post more; those wait for the next Drain.
    std::deque<Task> batch;
    batch.swap(tasks_);
    lock.unlock();
    for (auto& task : batch) {
        task.run();
        if (task.done) {
            std::lock_guard lock(mutex_);
            *task.done = true;
            finished_.notify_all();
        }
    }
}

void RunLoop::Shutdown() {
    // Destroyed after the lock is released, so whatever the dropped tasks captured may call back
    // into the loop.
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        dropped.swap(tasks_);
        finished_.notify_all();
    }
}

bool RunLoop::IsShutDown() const {
    std::lock_guard lock(mutex_);
    return shutDown_;
}

std::size_t RunLoop::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace velmora::platform
