/*
 * Runs the app's life cycle without a real display: AppBegin fills the state and asks for the
 * first screen, SetupDisplay picks the virtual resolution, AppLoop runs one frame, and AppEnd
 * sends the last requests and saves the settings. A Box joins a context to a fixed device, an
 * engine and a controller that records requests, and the tests compare all of these afterwards.
 * The order within a frame is checked by handing RunFrame recording steps. FrameCounter is the
 * shared clock: it decides which frames scan and turns back to 1 at 5000.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/device/DeviceIdentity.h"
#include "app/startup/AppObject.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "tests/startup/RecordingController.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/TestServices.h"

namespace velmora {
namespace {

using platform::HardwareAddressResult;
using platform::ScreenSize;

const HardwareAddressResult kAddress{platform::HardwareAddress{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e},
                                     platform::AddressFailure::NoInterface};
// MD5 of "00:1A:2B:3C:4D:5E".
const std::string kUuid = "64ef59ed159b1cfd56057da3b82a7677";

// One box: a context over the null renderer, a fixed device, a fresh write folder and a
// controller that records what it is asked.
struct Box {
    explicit Box(ScreenSize screen = {768, 1024}, HardwareAddressResult address = kAddress)
        : device(std::make_shared<platform::FixedDevice>(address, "Linux Desktop", screen)),
          engine(std::make_shared<platform::Engine>(
              platform::EngineConfig{folder / "bundle", folder / "data", log})),
          services({.log = log, .device = device, .engine = engine}),
          context(Settings{}, services.platform) {
        // The context and the controller's callback hold pointers into this very Box, so a Box
        // must stay where it was made and not be copied or moved.
        context.serviceController = &controller;
    }

    std::string SettingsPath() const { return folder / "data/velmora.hlv"; }

    // Members are built in the order declared here, not in that of the constructor's list. folder
    // and log come first because engine is made from them, services follow device and engine, and
    // controller comes last because its callback uses the context.
    testing::TempDir folder;
    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    std::shared_ptr<platform::FixedDevice> device;
    std::shared_ptr<platform::Engine> engine;
    testing::TestServices services;
    AppContext context;
    testing::RecordingController controller{[this] { return GetUUID(context); }};
};

TEST(AppBegin, FirstStartFillsTheStateAndAsksForTheFirstScreen) {
    Box box;
    AppBegin(box.context);
    const AppContext& c = box.context;
    EXPECT_EQ(c.DeviceInfo.uuid, kUuid);
    EXPECT_EQ(c.DeviceInfo.model, "Linux Desktop");
    EXPECT_EQ(box.controller.uuidAsked, 1);
    EXPECT_EQ(c.AppState.channel, 1);
    EXPECT_EQ(c.AppState.nickname, "Noname");
    EXPECT_EQ(c.AppState.soundOn, 1);
    // AppBegin only asks for the agreement screen. Its entry action is left to the first frame,
    // which is why no Sync has happened and no request has gone out by the end of this test.
    EXPECT_EQ(c.RefreshScreen, 1);
    EXPECT_EQ(c.ScreenState, ScreenWord::EULA);
    EXPECT_EQ(c.PlayerState.Text(), "fermo");
    EXPECT_EQ(std::filesystem::file_size(box.SettingsPath()), 19u);
    // One entry of each table stands for the whole: they must be filled before the first frame.
    EXPECT_NE(c.ChannelCountries[0], "");
    EXPECT_NE(c.FlagTable[248].code, "");
    EXPECT_NE(c.ColourThemes[2].lcdImage, "");
    EXPECT_TRUE(box.controller.requests.empty());
    EXPECT_EQ(box.engine->SyncCount(), 0u);
}

TEST(AppBegin, StoredSettingsAreTakenOverTheStartUpValues) {
    Box box;
    std::filesystem::create_directories(box.folder / "data");
    // Channel 90, theme 2, "Ann" with its NUL and agreement 1. Each differs from its start-up
    // value, so the checks show that the file is applied after those values are set.
    testing::WriteBytes(box.SettingsPath(),
                        {90, 0, 0, 0, 2, 0, 0, 0, 'A', 'n', 'n', 0, 1, 0, 0, 0});
    AppBegin(box.context);
    EXPECT_EQ(box.context.AppState.channel, 90);
    EXPECT_EQ(box.context.AppState.colourTheme, 2);
    EXPECT_EQ(box.context.AppState.nickname, "Ann");
    EXPECT_TRUE(box.context.AppState.eulaAccepted);
}

TEST(AppBegin, UnreadableAddressLeavesTheIdentifierEmptyAndStartsAllTheSame) {
    // No address, only the reason for the failure. The identifier stays empty and the log names
    // the reason, but the rest of start-up must go through.
    Box box({768, 1024}, {std::nullopt, platform::AddressFailure::NoInterface});
    AppBegin(box.context);
    EXPECT_EQ(box.context.DeviceInfo.uuid, "");
    EXPECT_TRUE(box.log->Contains("Error: if_nametoindex error"));
    EXPECT_EQ(box.context.AppState.channel, 1);
    EXPECT_EQ(box.context.RefreshScreen, 1);
}

TEST(SetupDisplay, ScreenLongSideChoosesTheVirtualResolution) {
    struct Case {
        ScreenSize screen;
        int screenLong, screenShort, virtualWidth, virtualHeight;
    };
    // Long sides of 480 and 568 have their own resolutions, 569 and 1024 both give 1024 by 768,
    // and 400 and 481 fit no class and give 0 by 0. The long side is the second number as it
    // stands, not the larger one: {600, 569} gives 569. Fractions are cut off, so 480.7 counts as
    // 480.
    const std::vector<Case> cases{
        {{320, 480}, 480, 320, 960, 640},     {{320, 568}, 568, 320, 1136, 640},
        {{768, 1024}, 1024, 768, 1024, 768},  {{600, 569}, 569, 600, 1024, 768},
        {{320.9, 480.7}, 480, 320, 960, 640}, {{320, 400}, 400, 320, 0, 0},
        {{320, 481}, 481, 320, 0, 0},
    };
    for (const auto& c : cases) {
        Box box(c.screen);
        // A size that no class produces, so a size left alone can be told from one that was set.
        box.engine->SetVirtualResolution(777, 555);
        SetupDisplay(box.context);
        const AppStateRecord& state = box.context.AppState;
        EXPECT_EQ(state.screenLong, c.screenLong);
        EXPECT_EQ(state.screenShort, c.screenShort);
        EXPECT_EQ(state.virtualWidth, c.virtualWidth) << c.screenLong;
        EXPECT_EQ(state.virtualHeight, c.virtualHeight) << c.screenLong;
        // Without a class the engine keeps the size it had.
        EXPECT_EQ(box.engine->GetVirtualWidth(), c.virtualWidth ? c.virtualWidth : 777);
        EXPECT_EQ(box.engine->GetVirtualHeight(), c.virtualHeight ? c.virtualHeight : 555);
    }
}

TEST(SetupDisplay, AllowsOnlyTheOneLandscapeOrientationOnBlack) {
    Box box;
    // The colour and the clock start away from zero, so the checks below show that SetupDisplay
    // resets them.
    box.engine->SetClearColor(9, 9, 9);
    box.context.TextEffectClock = 12;
    SetupDisplay(box.context);
    EXPECT_EQ(box.engine->GetOrientationAllowed(1), 0);
    EXPECT_EQ(box.engine->GetOrientationAllowed(2), 0);
    EXPECT_EQ(box.engine->GetOrientationAllowed(3), 0);
    EXPECT_EQ(box.engine->GetOrientationAllowed(4), 1);
    const platform::Scene& scene = box.engine->GetScene();
    EXPECT_EQ(scene.clearRed + scene.clearGreen + scene.clearBlue, 0);
    EXPECT_EQ(box.context.TextEffectClock, 0);
}

TEST(AppLoop, CountersAdvanceEveryFrameAndTheFrameCounterTurnsAt5000) {
    Box box;
    AppBegin(box.context);
    AppLoop(box.context);
    // The counter stands at 1 after AppBegin, so one frame makes it 2.
    EXPECT_EQ(box.context.FrameCounter, 2);
    EXPECT_EQ(box.context.ChatRefreshCounter, 2);
    EXPECT_EQ(box.engine->SyncCount(), 1u);

    // These are 4997 frames, which take the counter from 2 to 4999.
    for (int frame = 2; frame <= 4998; ++frame) {
        AppLoop(box.context);
    }
    EXPECT_EQ(box.context.FrameCounter, 4999);
    AppLoop(box.context);  // counts 5000, then turns
    EXPECT_EQ(box.context.FrameCounter, 1);
    AppLoop(box.context);
    EXPECT_EQ(box.context.FrameCounter, 2);
    // Counts all 5000 frames from its start at 1 and does not turn with FrameCounter.
    EXPECT_EQ(box.context.ChatRefreshCounter, 5001);
    EXPECT_EQ(box.engine->SyncCount(), 5000u);
}

// The steps a frame takes, by name and in order. ApplyState leads to the screen given,
// as an entry action that changes screens would.
struct RecordedSteps {
    std::vector<std::string> calls;
    std::optional<ScreenWord> applyLeadsTo;

    // The steps are given by position, so the names must follow the order of the fields in
    // FrameSteps. The lambdas hold a pointer to this object, which must outlive the frame that
    // runs them.
    FrameSteps Steps() {
        auto note = [this](const char* name) {
            return [this, name](AppContext&) { calls.emplace_back(name); };
        };
        return {note("PollVirtualButtons"),
                note("HandleTouch"),
                [this](AppContext& context) {
                    calls.emplace_back("ApplyState");
                    // Without a screen to lead to, the current one stays. Clearing RefreshScreen
                    // marks the entry action as done for the steps that follow.
                    context.ScreenState = applyLeadsTo.value_or(context.ScreenState);
                    context.RefreshScreen = 0;
                },
                note("UpdateVolumeKnob"),
                note("ScanStep"),
                note("AnimateTextEffects")};
    }
};

// Input is chosen by the screen the frame starts on, the knob and the scan by the screen after
// ApplyState. So an idle frame that switches off still polls buttons and touch but leaves out the
// knob and the scan, while a preparation that leads to idle takes the knob without any input.
TEST(AppLoop, EachScreenTakesItsStepsInOrder) {
    using S = ScreenWord;
    struct Case {
        const char* what;
        ScreenWord screen;
        int refresh;
        std::optional<ScreenWord> applyLeadsTo;
        int scanTarget;
        int frameCounter;  // before the frame
        std::vector<std::string> calls;
        int frameCounterAfter;
    };
    // The frame counts before it decides on the scan: a counter of 1 becomes 2 and scans, 2
    // becomes 3 and does not. 4999 becomes 5000, which is even and scans, and only then turns to
    // 1.
    const std::vector<Case> cases = {
        {"idle, scanning, even frame",
         S::Idle,
         0,
         {},
         5,
         1,
         {"PollVirtualButtons", "HandleTouch", "UpdateVolumeKnob", "ScanStep",
          "AnimateTextEffects"},
         2},
        {"idle, scanning, odd frame",
         S::Idle,
         0,
         {},
         5,
         2,
         {"PollVirtualButtons", "HandleTouch", "UpdateVolumeKnob", "AnimateTextEffects"},
         3},
        {"idle, scanning, the frame that counts 5000",
         S::Idle,
         0,
         {},
         5,
         4999,
         {"PollVirtualButtons", "HandleTouch", "UpdateVolumeKnob", "ScanStep",
          "AnimateTextEffects"},
         1},
        {"idle, an entry action that switches off",
         S::Idle,
         1,
         S::Spento,
         5,
         1,
         {"PollVirtualButtons", "HandleTouch", "ApplyState", "AnimateTextEffects"},
         2},
        {"agreement, its entry action",
         S::EULA,
         1,
         {},
         0,
         1,
         {"HandleTouch", "ApplyState", "AnimateTextEffects"},
         2},
        {"agreement", S::EULA, 0, {}, 5, 1, {"HandleTouch", "AnimateTextEffects"}, 2},
        {"preparation leading to idle",
         S::PreparaSfondo,
         1,
         S::Idle,
         0,
         1,
         {"ApplyState", "UpdateVolumeKnob", "AnimateTextEffects"},
         2},
        {"agreement declined, its entry action",
         S::NOEULA,
         1,
         {},
         5,
         1,
         {"ApplyState", "AnimateTextEffects"},
         2},
        {"recording ended", S::fine_rec, 0, {}, 5, 1, {"AnimateTextEffects"}, 2},
        {"switched off", S::Spento, 0, {}, 5, 1, {"AnimateTextEffects"}, 2},
        {"password entry", S::ImmettiPassword, 0, {}, 5, 1, {"AnimateTextEffects"}, 2},
        {"password asked", S::RichiestaPassword, 0, {}, 5, 1, {"AnimateTextEffects"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box box;
        box.context.ScreenState = c.screen;
        box.context.RefreshScreen = c.refresh;
        // Set to 5 even on most screens that do not scan, so it is the screen that holds the scan
        // back there, not a missing target.
        box.context.AppState.scanTarget = c.scanTarget;
        box.context.FrameCounter = c.frameCounter;
        RecordedSteps recorded{{}, c.applyLeadsTo};
        RunFrame(box.context, recorded.Steps());
        EXPECT_EQ(recorded.calls, c.calls);
        EXPECT_EQ(box.context.FrameCounter, c.frameCounterAfter);
        EXPECT_EQ(box.engine->SyncCount(), 1u) << "every frame ends with one Sync";
    }
}

TEST(AppLoop, InputIsPolledByScreen) {
    // The choice behind the first steps of the frames above: PollVirtualButtons runs only for
    // ButtonsAndTouch, HandleTouch for TouchOnly as well.
    const std::vector<std::pair<ScreenWord, InputPolling>> cases{
        {ScreenWord::Idle, InputPolling::ButtonsAndTouch},
        {ScreenWord::EULA, InputPolling::TouchOnly},
        {ScreenWord::NOEULA, InputPolling::None},
        {ScreenWord::PreparaSfondo, InputPolling::None},
        {ScreenWord::fine_rec, InputPolling::None},
        {ScreenWord::Spento, InputPolling::None},
        {ScreenWord::ImmettiPassword, InputPolling::None},
        {ScreenWord::RichiestaPassword, InputPolling::None},
    };
    for (const auto& [screen, polling] : cases) {
        EXPECT_EQ(InputFor(screen), polling) << ScreenWordText(screen);
    }
}

TEST(AppLoop, ScanStepsOnEvenFramesInIdleOnly) {
    struct Case {
        int scanTarget;
        ScreenWord screen;
        int frameCounter;  // as counted for the frame
        bool due;
    };
    // A scan needs a target above zero, the idle screen and an even count; each false case breaks
    // just one of these. 5000 is still due, so the turn must come after the question.
    const std::vector<Case> cases{
        {5, ScreenWord::Idle, 4, true},    {5, ScreenWord::Idle, 5, false},
        {5, ScreenWord::Idle, 5000, true}, {5, ScreenWord::Idle, 2, true},
        {0, ScreenWord::Idle, 4, false},   {1, ScreenWord::Idle, 4, true},
        {5, ScreenWord::Spento, 4, false}, {5, ScreenWord::fine_rec, 4, false},
        {-1, ScreenWord::Idle, 4, false},
    };
    for (const auto& c : cases) {
        Box box;
        box.context.AppState.scanTarget = c.scanTarget;
        box.context.ScreenState = c.screen;
        // Taken as already counted: ScanStepDue does not advance it, whereas RunFrame in the test
        // above adds one first.
        box.context.FrameCounter = c.frameCounter;
        EXPECT_EQ(ScanStepDue(box.context), c.due)
            << ScreenWordText(c.screen) << " " << c.frameCounter;
    }
}

// A ticker in the idle screen of a switched-on 960-unit box.
struct TickerBox : Box {
    // A long side of 480 gives a virtual width of 960, which is the right edge the ticker comes
    // back to.
    TickerBox() : Box({320, 480}) {
        AppBegin(context);
        context.ScreenState = ScreenWord::Idle;
        context.RefreshScreen = 0;  // no entry action: the ticker alone
        context.AppState.powerOn = 1;
        NewsTickerRecord& news = context.NewsTicker;
        news.textId = engine->CreateText("news");
        news.visible = 1;
        news.width = 300;
        // With a width of 300, one unit of the text is still on the screen, so the next step takes
        // it off.
        news.x = -299;
    }
    // Where the engine has the text now. NewsTicker.x is where the ticker continues from, and the
    // two differ in the frame in which it leaves.
    float DrawnX() const { return engine->Text(context.NewsTicker.textId)->x; }
};

TEST(AppLoop, TickerLeavingOnTheLeftReentersFromTheRightEdge) {
    TickerBox box;
    AppLoop(box.context);
    // The step is two units: -299 becomes -301, beyond minus the width. The text is drawn there,
    // out of sight, and only the record jumps to 960, so the first position drawn on the right is
    // 958.
    EXPECT_EQ(box.DrawnX(), -301);
    EXPECT_EQ(box.context.NewsTicker.x, 960);
    AppLoop(box.context);
    EXPECT_EQ(box.DrawnX(), 958);
    EXPECT_EQ(box.context.NewsTicker.x, 958);

    box.context.NewsTicker.x = -298;  // reaching minus the width is off screen too
    AppLoop(box.context);
    EXPECT_EQ(box.DrawnX(), -300);
    EXPECT_EQ(box.context.NewsTicker.x, 960);
}

TEST(AppLoop, TickerStandsStillWhenOffHiddenOrNotIdle) {
    // Each entry takes away one condition for moving: power, visibility or the idle screen.
    const std::vector<std::function<void(AppContext&)>> stills{
        [](AppContext& c) { c.AppState.powerOn = 0; },
        [](AppContext& c) { c.NewsTicker.visible = 0; },
        [](AppContext& c) { c.ScreenState = ScreenWord::Spento; },
        [](AppContext& c) { c.ScreenState = ScreenWord::fine_rec; },
    };
    for (const auto& still : stills) {
        TickerBox box;
        box.context.NewsTicker.x = 100;
        still(box.context);
        AppLoop(box.context);
        EXPECT_EQ(box.context.NewsTicker.x, 100);
        // The text stays at the 0 it was created with. The record's 100 is not passed on to the
        // engine while the ticker stands still.
        EXPECT_EQ(box.DrawnX(), 0);
    }
}

TEST(AppLoop, TickerMovesOneUnitOnANarrowVirtualScreen) {
    TickerBox box;
    box.context.AppState.virtualWidth = 0;  // a screen that got no virtual resolution
    box.context.NewsTicker.x = 100;
    AppLoop(box.context);
    // The step depends on the virtual width: two units at 960, one here, so 100 becomes 99.
    EXPECT_EQ(box.context.NewsTicker.x, 99);
}

TEST(AppEnd, SendsSwitchOffBeforeSavingAndExitOnlyWhenOnline) {
    struct Case {
        int powerOn;
        int serverOnline;
        std::vector<std::string> requests;
        // One entry for each request, telling whether the settings file was there when the request
        // went out.
        std::vector<bool> fileWrittenAtRequest;
    };
    const std::string off = "Async SpegneSonmira|H44V|42|H44V|" + kUuid;
    const std::string exit = "Async ExitOnlineNow|H44V|" + kUuid;
    // With both flags set the order is switch-off, save, exit: the first request finds no file and
    // the second finds it. Each flag alone sends its own request, and neither sends none.
    const std::vector<Case> cases{
        {0, 0, {}, {}},
        {1, 0, {off}, {false}},
        {0, 1, {exit}, {true}},
        {1, 1, {off, exit}, {false, true}},
    };
    for (const auto& c : cases) {
        Box box;
        AppContext& context = box.context;
        context.DeviceInfo.uuid = kUuid;
        context.AppState.channel = 42;
        context.AppState.nickname = "Ann";
        context.AppState.powerOn = c.powerOn;
        context.ServerOnline = c.serverOnline;
        std::vector<bool> written;
        // Runs inside AppEnd at the moment of each request, so it sees how far the saving has
        // come.
        box.controller.onRequest = [&] {
            written.push_back(std::filesystem::exists(box.SettingsPath()));
        };
        AppEnd(context);
        EXPECT_EQ(box.controller.requests, c.requests);
        EXPECT_EQ(written, c.fileWrittenAtRequest);
        // The file is written in all four cases, with or without requests. Channel 42 is private
        // and is saved as it is; only the next start falls back to 1.
        EXPECT_EQ(
            testing::ReadBytes(box.SettingsPath()),
            (std::vector<std::uint8_t>{42, 0, 0, 0, 0, 0, 0, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace velmora
