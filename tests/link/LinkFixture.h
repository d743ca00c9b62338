#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "server/polling/ReplyDispatcher.h"
#include "server/polling/SecondsClock.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QuietController.h"
#include "tests/support/TestServices.h"

namespace velmora::test {

// The pieces joined as a pushed record or a channel-info reply.
inline std::string Record(std::initializer_list<std::string_view> pieces) {
    return protocol::RecordText(pieces);
}

// A clock the test moves by hand.
class DrivenClock final : public SecondsClock {
  public:
    std::int64_t NowSeconds() const override { return now.load(); }
    std::atomic<std::int64_t> now{1000};
};

// The controller of the tests: the blocking request answers from a script (the empty
// reply, a failed exchange, once the script is used up) and every handler call is noted
// in order. Main thread only, like the controller it stands for.
class ScriptedController final : public velmora::testing::QuietController {
  public:
    explicit ScriptedController(AppContext& context) : context_(context) {}

    void showAlertWithTitle(const std::string& title, const std::string& message) override {
        calls.push_back("alert " + title + ": " + message);
    }
    std::optional<std::string> GetUUID() override { return context_.DeviceInfo.uuid; }
    std::string RiconosciDispositivo() override { return context_.DeviceInfo.model; }

    std::string FaiRichiestaSync(const std::optional<std::string>& command) override {
        calls.push_back("sync " + command.value_or("(absent)"));
        if (syncReplies.empty()) {
            return {};
        }
        std::string reply = syncReplies.front();
        syncReplies.pop_front();
        return reply;
    }

    void FaiRichiestaAsync(const std::optional<std::string>& command) override {
        calls.push_back("async " + command.value_or("(absent)"));
    }
    void FaiRichiestaCallBack(const std::optional<std::string>& command) override {
        calls.push_back("callback " + command.value_or("(absent)"));
    }
    void StatusLed(const std::string& word) override { calls.push_back("led " + word); }
    std::string DammiNumeroCallInvio() override { return {}; }
    std::string DammiNumeroCallRicevi() override { return {}; }

    void EseguiCallBacks(const std::string& record) override {
        calls.push_back("dispatch " + record);
        if (dispatcher != nullptr) {
            dispatcher->EseguiCallBacks(record);
        }
        calls.push_back("returned from dispatch");
    }

    void RiproduciVideo(const std::vector<std::uint8_t>& movie) override {
        calls.push_back("play " + std::string(movie.begin(), movie.end()));
        context_.PlayerState.Set(PlayerWord::sento);
    }
    void AggiornaAnnotazioniMappa(const std::string& users) override {
        calls.push_back("map " + users);
    }
    void AggiornaChat(const std::string& html) override { calls.push_back("chat " + html); }
    void AggiornaChatCallback() override { calls.push_back("ask for chat lines"); }

    std::deque<std::string> syncReplies;
    std::vector<std::string> calls;
    ReplyDispatcher* dispatcher = nullptr;

  private:
    AppContext& context_;
};

// Commands that detached workers were given, in the order they arrived. Safe on any
// thread; held by shared_ptr by every worker.
class SentCommands {
  public:
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    // Waits (at most 5 s) until there are at least count lines, and returns them all.
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return lines_.size() >= count; });
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Notes every sound started, as "soundId volume loop".
class RecordingAudio final : public platform::Audio {
  public:
    std::shared_ptr<const platform::Wave> Decode(std::span<const std::uint8_t> bytes) override {
        return platform::NullAudio().Decode(bytes);
    }
    void Play(int soundId, std::shared_ptr<const platform::Wave>, int volume, bool loop) override {
        played.push_back(std::to_string(soundId) + " " + std::to_string(volume) + " " +
                         std::to_string(loop));
    }
    void Stop(int) override {}
    int Instances(int) override { return 0; }
    std::vector<std::string> played;
};

// A box whose context, run loop, engine (null renderer) and controller belong to the
// test's thread.
struct LinkBox {
    LinkBox()
        : log(std::make_shared<platform::CapturedLog>()),
          runLoop(std::make_shared<platform::RunLoop>()),
          audio(std::make_shared<RecordingAudio>()),
          engine(std::make_shared<platform::Engine>(
              platform::EngineConfig{bundle.Path().string(), (data.Path() / "write").string(), log,
                                     std::make_shared<platform::NullRenderer>(), audio})),
          services({.log = log, .runLoop = runLoop, .engine = engine}),
          context(Settings{}, services.platform),
          controller(context),
          dispatcher(context, [this] { controller.calls.push_back("show last talker"); }) {
        context.serviceController = &controller;
        controller.dispatcher = &dispatcher;
        context.DeviceInfo.uuid = "0123456789abcdef0123456789abcdef";
        context.AppState.channel = 42;
    }

    void SwitchOn() {
        context.AppState.powerOn = 1;
        context.AppState.serverChecked = 1;
        context.ServerOnline = 1;
    }

    testing::TempDir bundle;
    testing::TempDir data;
    std::shared_ptr<platform::CapturedLog> log;
    std::shared_ptr<platform::RunLoop> runLoop;
    std::shared_ptr<RecordingAudio> audio;
    std::shared_ptr<platform::Engine> engine;
    testing::TestServices services;
    AppContext context;
    ScriptedController controller;
    ReplyDispatcher dispatcher;
};

}  // namespace velmora::test
