/*
 * Runs a loop on a background thread that moves work between the context's queues, detached
 * workers and the main thread. Each pass first marks what is due by the clock, then, if the app is
 * powered on and checked, starts an upload and a poll and passes on at most one reply. Replies go
 * over with a blocking call and chat refreshes with a plain post, so the two guard against
 * destruction differently. stopMutex_ protects only stop_.
 */
#include "server/polling/PollingThread.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "core/ServiceController.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "server/protocol/Commands.h"

namespace velmora {
namespace {

// Short against the 2-second cadence, which is counted from the clock, not in passes.
constexpr auto PassInterval = std::chrono::milliseconds(50);

constexpr int ChatRefreshFrames = 1800;

}  // namespace

PollingThread::PollingThread(AppContext& context, std::shared_ptr<const SecondsClock> clock,
                             PollingRequests requests)
    : context_(context),
      clock_(std::move(clock)),
      requests_(std::move(requests)),
      pollStamp_(clock_->NowSeconds()),
      execStamp_(pollStamp_) {}

PollingThread::~PollingThread() {
    {
        // Set under the mutex so that the change cannot fall between the waiting thread's test of
        // stop_ and its sleep, which would lose the wake-up.
        std::lock_guard lock(stopMutex_);
        stop_ = true;
    }
    stopSignal_.notify_all();
    if (!thread_.joinable()) {
        return;
    }
    // A hand-over may be waiting for the main thread: keep draining until the thread has
    // seen the stop. The hand-over itself does nothing once stopping.
    const auto& runLoop = context_.platform.runLoop;
    if (runLoop->IsMainThread()) {
        while (!finished_.load()) {
            runLoop->Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    thread_.join();
}

void PollingThread::Start() {
    // thread_ stays joinable after its body has returned, so a loop that has ended is not started
    // again.
    if (thread_.joinable()) {
        return;
    }
    pollStamp_ = execStamp_ = clock_->NowSeconds();
    thread_ = std::thread([this] {
        ControllaCallbacks();
        finished_.store(true);
    });
}

void PollingThread::ControllaCallbacks() {
    while (context_.ServerOnline.load() != 0 && !context_.platform.runLoop->IsShutDown()) {
        Pass();
        // Locked only after Pass: during a hand-over the main thread takes stopMutex_ in Stopping
        // while this thread waits for it, so holding it across Pass would deadlock.
        std::unique_lock lock(stopMutex_);
        if (stopSignal_.wait_for(lock, PassInterval, [this] { return stop_; })) {
            return;
        }
    }
}

void PollingThread::Pass() {
    const std::int64_t now = clock_->NowSeconds();
    // Stamps are whole seconds: a pass at 10.9 stamps 10, so the next mark can come at 12.0. While
    // the app is off the mark stays set without piling up, and one poll goes out on the first pass
    // after that.
    if (PollElapsed(now) && !pollDue_) {
        pollStamp_ = now;
        pollDue_ = true;
    }
    if (ExecElapsed(now) && !execDue_) {
        execStamp_ = now;
        execDue_ = true;
    }
    if (context_.AppState.powerOn.load() == 0 || context_.AppState.serverChecked.load() == 0) {
        return;
    }

    if (std::optional<std::string> upload = context_.UploadQueue->TakeFirst()) {
        StartWorker(*context_.platform.log, requests_.FaiRichiestaAsync, std::move(*upload));
        context_.RefreshScreen.store(1);
    }

    if (pollDue_) {
        StartWorker(*context_.platform.log, requests_.FaiRichiestaCallBack,
                    protocol::DammiUltimaCallbackCommand(context_.DeviceInfo.uuid));
        // Counts again from the sending, as the mark may have been set long before, while the app
        // was off.
        pollStamp_ = now;
    }

    // A record leaves the queue only when the player is idle. execDue_ stays set until one is
    // handed over, so a reply that comes late does not wait for another interval.
    if (execDue_ && context_.PlayerState.Is(PlayerWord::fermo)) {
        if (std::optional<std::string> record = context_.ReplyQueue->TakeFirst()) {
            HandOver(std::move(*record));
            context_.RefreshScreen.store(1);
            execDue_ = false;
        }
    }

    // Tested with >= because the counter may pass the limit while the player is busy.
    if (context_.ChatRefreshCounter.load() >= ChatRefreshFrames &&
        context_.PlayerState.Is(PlayerWord::fermo)) {
        AskForChatLines();
        context_.ChatRefreshCounter.store(1);
    }

    pollDue_ = false;
}

void StartWorker(platform::Log& log, const std::function<void(const std::string&)>& send,
                 std::string command) {
    try {
        // The closure owns its copy of send and the command, since the detached thread may outlive
        // the caller's.
        std::thread([send, command = std::move(command)] { send(command); }).detach();
    } catch (const std::system_error& error) {
        log.Write(std::string("std::thread: ") + error.what());
    }
}

void PollingThread::HandOver(std::string record) {
    // No queue lock is held here: the record is already out of ReplyQueue.
    context_.platform.runLoop->PostAndWait([this, &record] {
        if (!Stopping() && context_.serviceController != nullptr) {
            context_.serviceController->EseguiCallBacks(record);
        }
    });
}

void PollingThread::AskForChatLines() {
    context_.platform.runLoop->Post([alive = std::weak_ptr<int>(alive_), this] {
        // alive is tested first because Stopping reads this object. The destructor runs on the
        // same main thread, so it cannot come between the tests.
        if (!alive.expired() && !Stopping() && context_.serviceController != nullptr) {
            context_.serviceController->AggiornaChatCallback();
        }
    });
}

bool PollingThread::Stopping() const {
    std::lock_guard lock(stopMutex_);
    return stop_;
}

}  // namespace velmora
