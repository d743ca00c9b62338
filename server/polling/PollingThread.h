#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/AppContext.h"
#include "server/polling/SecondsClock.h"

namespace velmora {

// The two requests the polling thread starts, each on a new detached worker thread that
// it blocks for the whole exchange. A worker may outlive the thread that started it, so
// each function owns (shared_ptr) everything it touches.
struct PollingRequests {
    std::function<void(const std::string& command)> FaiRichiestaAsync;
    std::function<void(const std::string& command)> FaiRichiestaCallBack;
};

// Runs send(command) on a new detached worker thread. When no thread can be made, the
// command is lost like one whose exchange failed, and the log says why.
void StartWorker(platform::Log& log, const std::function<void(const std::string&)>& send,
                 std::string command);

// The one long-lived background thread: uploads the recordings waiting in UploadQueue,
// polls the server every 2 seconds, hands the replies waiting in ReplyQueue to the main
// thread one at a time while the player is idle, and asks for fresh chat lines.
//
// Constructed, started and destroyed on the main thread (the run loop's). The thread
// touches the context only while the object lives: the destructor stops and joins it.
class PollingThread {
  public:
    PollingThread(AppContext& context, std::shared_ptr<const SecondsClock> clock,
                  PollingRequests requests);
    ~PollingThread();
    PollingThread(const PollingThread&) = delete;
    PollingThread& operator=(const PollingThread&) = delete;

    // Starts ControllaCallbacks on its own thread; a second call does nothing.
    void Start();

    // Runs passes, a short sleep after each, while ServerOnline is set, until the object
    // is destroyed or the run loop is shut down. The thread's body.
    void ControllaCallbacks();

    // One pass of the loop. On the polling thread, or on the main thread when a test
    // drives the passes itself (the hand-over then runs at once).
    void Pass();

  private:
    bool PollElapsed(std::int64_t now) const { return now - pollStamp_ >= 2; }
    bool ExecElapsed(std::int64_t now) const { return now - execStamp_ >= 2; }
    void HandOver(std::string record);
    void AskForChatLines();
    bool Stopping() const;

    AppContext& context_;
    const std::shared_ptr<const SecondsClock> clock_;
    const PollingRequests requests_;

    // Private to whichever thread runs the passes.
    bool pollDue_ = false;
    std::int64_t pollStamp_ = 0;
    bool execDue_ = false;
    std::int64_t execStamp_ = 0;

    // Main-thread hand-overs that run after the object is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    mutable std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stop_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace velmora
