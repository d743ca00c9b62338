/*
 * Tests the polling thread's decisions one pass at a time, then its life as a real thread. In the
 * first part the test moves a DrivenClock and calls Pass itself on the run loop's own thread, so a
 * record is dispatched in place while a chat request still waits for a Drain. In the second part
 * Start runs the loop elsewhere, and each hand-over needs the test to drain the run loop or shut
 * it down. Uploads and polls go to a SentCommands log, where they may arrive in any order, and
 * dispatches are read from the controller's call list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/polling/PollingThread.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tests/link/LinkFixture.h"

namespace velmora {
namespace {

using test::Record;
using Lines = std::vector<std::string>;

// The polling thread over the scripted box, its requests noted instead of sent.
struct PollingBox : test::LinkBox {
    PollingBox() : polling(context, clock, Requests(sent)) {}

    // The callbacks hold the log by shared_ptr, so a worker that is still running when the box is
    // gone can write to it. Being static, this also serves tests that build their own
    // PollingThread.
    static PollingRequests Requests(const std::shared_ptr<test::SentCommands>& sent) {
        return {[sent](const std::string& command) { sent->Add("upload " + command); },
                [sent](const std::string& command) { sent->Add("poll " + command); }};
    }

    std::string Poll() const {
        return "poll " + protocol::DammiUltimaCallbackCommand(context.DeviceInfo.uuid);
    }

    // Passes at the driven clock's time `at`.
    void PassAt(std::int64_t at, int passes = 1) {
        // The time is set once, so with several passes all of them see the same second. This shows
        // what a pass does when no time has gone by since the last one.
        clock->now = at;
        for (int i = 0; i < passes; ++i) {
            polling.Pass();
        }
    }

    // The prefix keeps its trailing space and must stand at the start, so the "returned from
    // dispatch" entry that follows each dispatch is not counted as a second one.
    long Dispatches() const {
        return std::count_if(controller.calls.begin(), controller.calls.end(),
                             [](const std::string& call) { return call.starts_with("dispatch "); });
    }

    std::shared_ptr<test::DrivenClock> clock = std::make_shared<test::DrivenClock>();
    std::shared_ptr<test::SentCommands> sent = std::make_shared<test::SentCommands>();
    // Declared last for two reasons: its constructor needs the clock and the log, and it is
    // destroyed first, which stops the thread before the clock, the context and the run loop go
    // away.
    PollingThread polling;
};

// Shuts the run loop down when the step it guards has not ended within five seconds: a
// polling loop or a hand-over waiting for the main thread then ends, and the test fails
// instead of hanging.
class Watchdog {
  public:
    explicit Watchdog(std::shared_ptr<platform::RunLoop> runLoop)
        : thread_([this, runLoop = std::move(runLoop)] {
              std::unique_lock lock(mutex_);
              // The predicate covers both ends: a step that finished before this wait began is
              // seen at once, and a false result means that done_ was still unset when the time
              // ran out.
              if (!ended_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) {
                  fired_ = true;
                  runLoop->Shutdown();
              }
          }) {}
    ~Watchdog() { End(); }

    // True when the step had to be ended by shutting the run loop down.
    bool End() {
        {
            // done_ is changed under the mutex so that the waiting thread cannot miss the
            // notification between testing the flag and going to sleep.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        // A test calls End and the destructor calls it again; the second call finds nothing to
        // join and returns the same answer. Joining first also makes fired_ final before it is
        // read.
        if (thread_.joinable()) {
            thread_.join();
        }
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool fired_ = false;
    // Must stay the last member: the thread starts in the initialiser list and uses the mutex, the
    // condition variable and both flags straight away.
    std::thread thread_;
};

TEST(PollingThread, WithTheBoxOffRecordingsWaitAndTheFirstPassAfterSwitchOnSendsOneAndPolls) {
    PollingBox box;
    box.context.ServerOnline = 1;
    box.context.AppState.serverChecked = 1;
    box.context.UploadQueue->Append("ReCVelmora one");
    box.context.UploadQueue->Append("ReCVelmora two");

    // Five passes with the power off touch neither the queue nor RefreshScreen, although 3 seconds
    // have passed since the clock's start at 1000.
    box.PassAt(1003, 5);
    EXPECT_EQ(box.context.UploadQueue->Length(), 2u);
    EXPECT_EQ(box.context.RefreshScreen, 0);

    box.context.AppState.powerOn = 1;
    box.PassAt(1003);
    EXPECT_EQ(box.sent->WaitFor(2).size(), 2u);
    Lines sent = box.sent->WaitFor(2);
    // Upload and poll are reported by separate workers, so their order is not fixed. Sorting puts
    // "poll" before "upload".
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (Lines{box.Poll(), "upload ReCVelmora one"}));
    EXPECT_EQ(box.context.UploadQueue->Length(), 1u);
    EXPECT_EQ(box.context.RefreshScreen, 1);
}

TEST(PollingThread, ThreeRecordingsGoOutInThreeConsecutivePasses) {
    PollingBox box;
    box.SwitchOn();
    for (const char* recording : {"ReCVelmora 1", "ReCVelmora 2", "ReCVelmora 3"}) {
        box.context.UploadQueue->Append(recording);
    }
    // The clock stays at 1000, so no poll falls due and the log holds the three uploads alone.
    // Each pass takes exactly one recording, leaving 2, 1 and then 0.
    for (std::size_t waiting : {2u, 1u, 0u}) {
        box.polling.Pass();
        EXPECT_EQ(box.context.UploadQueue->Length(), waiting);
    }
    Lines sent = box.sent->WaitFor(3);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (Lines{"upload ReCVelmora 1", "upload ReCVelmora 2", "upload ReCVelmora 3"}));
}

TEST(PollingThread, PollsAndHandOversFollowTheTwoSecondCadenceOfTheClock) {
    PollingBox box;
    box.SwitchOn();
    // Six records are more than the four hand-overs expected, so a missing dispatch cannot be due
    // to an empty queue.
    for (int i = 0; i < 6; ++i) {
        box.context.ReplyQueue->Append(Record({"Unknown", std::to_string(i)}));
    }
    // The clock started at 1000. Each row: the time of a pass, then how many polls and
    // hand-overs there have been after it.
    struct Row {
        std::int64_t at;
        std::size_t polls;
        long dispatches;
    };
    // Each turn is counted from the previous one, not from a fixed grid. The turn at 1004 makes
    // 1006 the earliest next one; the pass at 1007 takes it, so 1008 is one second short and 1009
    // is due again. A second pass within the same second adds nothing.
    const std::vector<Row> rows{
        {1000, 0, 0}, {1001, 0, 0}, {1002, 1, 1}, {1002, 1, 1}, {1003, 1, 1},
        {1004, 2, 2}, {1007, 3, 3}, {1008, 3, 3}, {1009, 4, 4}, {1009, 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("pass at " + std::to_string(row.at));
        box.PassAt(row.at);
        EXPECT_EQ(box.sent->WaitFor(row.polls).size(), row.polls);
        EXPECT_EQ(box.Dispatches(), row.dispatches);
    }
}

TEST(PollingThread, AReplyWaitingLongIsFollowedByTheNextInTheVeryNextPass) {
    PollingBox box;
    box.SwitchOn();
    box.context.PlayerState.Set(PlayerWord::sento);
    box.PassAt(1005);  // raised at 1005, kept while the player plays
    box.context.PlayerState.Set(PlayerWord::fermo);
    for (const char* piece : {"a", "b", "c"}) {
        box.context.ReplyQueue->Append(Record({"Unknown", piece}));
    }

    // The turn raised at 1005 is used here, and the count still runs from 1005. The next pass at
    // 1008 therefore finds 3 seconds gone and takes a new turn, now counted from 1008, which makes
    // 1009 too early and 1010 due.
    box.PassAt(1008);
    EXPECT_EQ(box.Dispatches(), 1);
    box.PassAt(1008);
    EXPECT_EQ(box.Dispatches(), 2);
    box.PassAt(1009);
    EXPECT_EQ(box.Dispatches(), 2);
    box.PassAt(1010);
    EXPECT_EQ(box.Dispatches(), 3);
}

TEST(PollingThread, NothingIsHandedOverNorChatAskedForWhileRecordingOrPlaying) {
    for (PlayerWord busy : {PlayerWord::parlo, PlayerWord::sento}) {
        SCOPED_TRACE(std::string(PlayerWordText(busy)));
        PollingBox box;
        box.SwitchOn();
        box.context.ReplyQueue->Append(Record({"Unknown", "1"}));
        // A chat request is due as well, so the busy player has to hold back both kinds of work.
        box.context.ChatRefreshCounter = 1800;
        box.context.PlayerState.Set(busy);

        box.PassAt(1002, 3);
        box.runLoop->Drain();
        EXPECT_TRUE(box.controller.calls.empty());
        EXPECT_EQ(box.context.ReplyQueue->Length(), 1u);

        box.context.PlayerState.Set(PlayerWord::fermo);
        // The clock has not moved: the turn that fell due at 1002 was kept, not lost, while the
        // player was busy. The record is dispatched within the pass and the chat request runs in
        // the Drain, so it comes last.
        box.PassAt(1002);
        box.runLoop->Drain();
        EXPECT_EQ(box.Dispatches(), 1);
        EXPECT_EQ(box.controller.calls.back(), "ask for chat lines");
        EXPECT_EQ(box.context.ReplyQueue->Length(), 0u);
    }
}

TEST(PollingThread, TwoIncomingMessagesArePlayedOneAfterTheOther) {
    PollingBox box;
    box.SwitchOn();
    // Each incoming message makes the dispatcher ask for channel information once, so two replies
    // are scripted.
    box.controller.syncReplies = {Record({"F", "2"}), Record({"F", "2"})};
    for (const char* name : {"Anna", "Bruno"}) {
        box.context.ReplyQueue->Append(Record(
            {protocol::record::ArrivaVelmora, "bW92aWU=", name, "IT", std::string(name) + "-id"}));
    }

    box.PassAt(1002);
    EXPECT_EQ(box.context.AppState.talkerName, "Anna");
    EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::sento));

    // Dispatching Anna's message made the scripted controller set the player to sento. That state
    // alone holds Bruno's record back here, since 8 seconds have passed.
    box.PassAt(1010, 3);
    EXPECT_EQ(box.Dispatches(), 1);

    box.context.PlayerState.Set(PlayerWord::fermo);  // the playback has ended
    box.PassAt(1010);
    EXPECT_EQ(box.context.AppState.talkerName, "Bruno");
    EXPECT_EQ(box.Dispatches(), 2);
}

TEST(PollingThread, ChatLinesAreAskedForAtEighteenHundredFramesAndTheCountStartsAgain) {
    PollingBox box;
    box.SwitchOn();

    box.context.ChatRefreshCounter = 1799;
    box.polling.Pass();
    box.runLoop->Drain();
    EXPECT_TRUE(box.controller.calls.empty());
    // A pass reads the counter but does not advance it, so below the limit the value stays as it
    // was.
    EXPECT_EQ(box.context.ChatRefreshCounter, 1799);

    box.context.ChatRefreshCounter = 1800;
    box.polling.Pass();
    EXPECT_TRUE(box.controller.calls.empty());  // handed over without waiting
    // This second pass comes before the first request has run, yet only one request is found after
    // the Drain.
    box.polling.Pass();
    box.runLoop->Drain();
    EXPECT_EQ(box.controller.calls, Lines{"ask for chat lines"});
    EXPECT_EQ(box.context.ChatRefreshCounter, 1);
}

TEST(PollingThread, AChatRequestStillQueuedWhenThePollingThreadIsGoneIsDropped) {
    PollingBox box;
    box.SwitchOn();
    box.context.ChatRefreshCounter = 1800;
    {
        PollingThread shortLived(box.context, box.clock, PollingBox::Requests(box.sent));
        // The request is queued by this pass and its thread object is destroyed before the Drain.
        // box.polling is still alive, so what counts is the object that queued the request.
        shortLived.Pass();
    }
    box.runLoop->Drain();
    EXPECT_TRUE(box.controller.calls.empty());
}

// The thread itself: hand-overs through the run loop, and clean stops.

// Drains the test's run loop until done() holds, for at most 5 s.
template <typename Done>
bool DrainUntil(platform::RunLoop& runLoop, Done done) {
    // The wait has to drain the run loop itself: the polling thread blocks until its hand-over has
    // run here, so merely sleeping would never let done() become true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        runLoop.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

TEST(PollingThread, TheThreadHandsEachRecordToTheMainThreadAndWaitsForTheDispatch) {
    PollingBox box;
    box.SwitchOn();
    box.context.ReplyQueue->Append(Record({protocol::record::NumeroUtentiVelmora, "5", "[]"}));
    box.context.ReplyQueue->Append(Record({protocol::record::NumeroUtentiVelmora, "6", "[]"}));
    box.polling.Start();

    box.clock->now = 1002;
    ASSERT_TRUE(DrainUntil(*box.runLoop, [&] { return box.Dispatches() == 1; }));
    EXPECT_EQ(box.context.AppState.allUsers, "5");
    // The second record stays queued because the clock stands at 1002, however many passes the
    // thread makes meanwhile.
    EXPECT_EQ(box.context.ReplyQueue->Length(), 1u);
    EXPECT_GE(box.sent->WaitFor(1).size(), 1u);

    box.clock->now = 1004;
    ASSERT_TRUE(DrainUntil(*box.runLoop, [&] { return box.Dispatches() == 2; }));
    EXPECT_EQ(box.context.AppState.allUsers, "6");
}

TEST(PollingThread, StopsCleanlyWhenDestroyedEvenWithAHandOverWaiting) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Uses a plain LinkBox with the thread in an optional, so that the test chooses the moment
        // of destruction.
        test::LinkBox box;
        box.SwitchOn();
        box.context.ReplyQueue->Append(Record({protocol::record::NumeroUtentiVelmora, "5", "[]"}));
        box.context.ChatRefreshCounter = 1800;
        auto clock = std::make_shared<test::DrivenClock>();
        std::optional<PollingThread> polling;
        polling.emplace(box.context, clock,
                        PollingBox::Requests(std::make_shared<test::SentCommands>()));
        polling->Start();
        clock->now = 1002;
        if (round % 2 == 0) {
            // The thread waits for the main thread with the record in hand.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (box.runLoop->Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Exactly one entry is pending although a chat request is due too: the thread is held
            // by the record's hand-over and has not reached the chat request. Odd rounds skip this
            // wait and destroy the thread wherever it happens to be.
            ASSERT_EQ(box.runLoop->Pending(), 1u);
        }

        Watchdog watchdog(box.runLoop);
        // This is the thread that would drain the run loop, so the destructor has to release the
        // waiting hand-over without it.
        polling.reset();
        EXPECT_FALSE(watchdog.End()) << "destroying the thread waited for ever";
        box.runLoop->Drain();
        EXPECT_EQ(box.controller.calls, Lines{}) << "a stopped thread's hand-overs do nothing";
    }
}

TEST(PollingThread, AShutDownRunLoopEndsTheWaitAndTheThread) {
    PollingBox box;
    box.SwitchOn();
    box.context.ReplyQueue->Append(Record({protocol::record::NumeroUtentiVelmora, "5", "[]"}));
    box.polling.Start();
    box.clock->now = 1002;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The shutdown must come while the hand-over is queued; otherwise the test would not show that
    // a wait already begun is released.
    while (box.runLoop->Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(box.runLoop->Pending(), 1u);
    box.runLoop->Shutdown();
    EXPECT_EQ(box.Dispatches(), 0);
    // Destruction joins without a single Drain: the wait was released by the shutdown.
}

TEST(PollingThread, EndsWhenTheServerIsNotOnline) {
    PollingBox box;
    box.SwitchOn();
    box.context.ServerOnline = 0;
    box.context.UploadQueue->Append("ReCVelmora one");
    box.clock->now = 1002;  // a pass would send the recording and poll

    Watchdog watchdog(box.runLoop);
    // Runs on the test's own thread, so a loop that ignored ServerOnline would block here until
    // the watchdog shut the run loop down.
    box.polling.ControllaCallbacks();  // the thread's body, run here
    EXPECT_FALSE(watchdog.End()) << "the loop went on without the server";
    EXPECT_EQ(box.context.UploadQueue->Length(), 1u);
    // Waiting for zero lines returns at once with whatever has been logged.
    EXPECT_TRUE(box.sent->WaitFor(0).empty());
}

}  // namespace
}  // namespace velmora
