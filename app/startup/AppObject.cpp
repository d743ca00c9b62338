/*
 * Drives the application from launch to termination. AppBegin fills the context in a fixed order
 * and asks for the first screen; AppLoop then hands the box's step table to RunFrame, which counts
 * the frame, polls the input the screen allows, applies a requested screen change, moves the
 * animated parts and shows the result. The steps communicate through the shared context, so their
 * order decides whether a change is seen in the same frame or the next.
 */
#include "app/startup/AppObject.h"

#include <string>

#include "app/assets/StartupAssets.h"
#include "app/settings/SettingsFile.h"
#include "box/Input.h"
#include "box/KnobAndScan.h"
#include "box/ScreenStates.h"
#include "core/AssetTables.h"
#include "core/ServiceController.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/types/ScreenGeometry.h"
#include "server/protocol/Commands.h"
#include "ui/TextEffects.h"

namespace velmora {
namespace {

// RunFrame sets the counter to 1 after frame 5000 and adds one before using it, so the frame after
// the turn works with 2.
constexpr int kFrameCounterTurn = 5000;

struct VirtualResolution {
    int width;
    int height;
};

// The class's pixels; none for a long side of the larger class that is not above 568,
// which keeps the engine's own virtual size.
std::optional<VirtualResolution> VirtualResolutionFor(int screenLong) {
    // The caller then leaves virtualWidth and virtualHeight as they were.
    if (platform::ScreenClassOf(screenLong) == platform::ScreenClass::Larger && screenLong <= 568) {
        return std::nullopt;
    }
    const platform::ScreenGeometry geometry = platform::GeometryForScreenClass(screenLong);
    return VirtualResolution{geometry.pixelWidth, geometry.pixelHeight};
}

void ScrollNewsTicker(AppContext& context) {
    NewsTickerRecord& news = context.NewsTicker;
    if (news.visible != 1 || context.ScreenState != ScreenWord::Idle ||
        context.AppState.powerOn != 1) {
        return;
    }
    // Wide layouts move two units a frame: with virtualWidth 640 and a text 300 wide, one pass
    // takes (640 + 300) / 2 = 470 frames.
    news.x -= context.AppState.virtualWidth >= 640 ? 2 : 1;
    context.platform.engine->SetTextX(news.textId, static_cast<float>(news.x));
    // At -width the last letter has left the left edge. The new position reaches the engine on the
    // next frame, already one step in.
    if (news.x <= -news.width) {
        news.x = context.AppState.virtualWidth;
    }
}

}  // namespace

void ReadDeviceInfo(AppContext& context) {
    context.DeviceInfo.uuid = context.serviceController->GetUUID().value_or("");
    context.DeviceInfo.model = context.platform.device->ModelName();
}

void SetupDisplay(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    AppStateRecord& state = context.AppState;
    engine.SetSyncRate(100, 1);
    engine.SetClearColor(0, 0, 0);
    engine.SetResolutionMode(1);
    engine.SetRotationTransition(0);
    engine.SetOrientationAllowed(0, 0, 0, 1);

    const platform::ScreenSize screen = context.platform.device->MainScreenSize();
    // The height is taken as the long side, so the device size is expected in upright terms.
    state.screenLong = static_cast<int>(screen.height);
    state.screenShort = static_cast<int>(screen.width);
    if (const auto resolution = VirtualResolutionFor(state.screenLong)) {
        engine.SetVirtualResolution(resolution->width, resolution->height);
        state.virtualWidth = resolution->width;
        state.virtualHeight = resolution->height;
    }

    // Set before AppBegin goes on to load images, as defaults do not reach back to what is already
    // loaded.
    engine.SetDefaultMinFilter(0);
    engine.SetDefaultMagFilter(0);
    context.TextEffectClock = 0;
}

void AppBegin(AppContext& context) {
    // Filled before anything else, so the steps below already find both functions in the context.
    context.appSteps = {LoadUiImages, SettingsFile};
    ReadDeviceInfo(context);
    SetupDisplay(context);
    LoadFontsAndBasicImages(context);
    LoadSounds(context);
    InitChannelCountries(context);
    InitFlagTable(context);
    InitColourThemes(context);
    InitSettings(context);
    // RunFrame calls applyState only while this is 1, so without it the first screen would not be
    // drawn.
    context.RefreshScreen = 1;
}

InputPolling InputFor(ScreenWord screen) {
    switch (screen) {
        case ScreenWord::Idle:
            return InputPolling::ButtonsAndTouch;
        case ScreenWord::EULA:
            return InputPolling::TouchOnly;
        default:
            return InputPolling::None;
    }
}

bool ScanStepDue(const AppContext& context) {
    return context.AppState.scanTarget >= 1 && context.ScreenState == ScreenWord::Idle &&
           context.FrameCounter % 2 == 0;
}

const FrameSteps& BoxFrameSteps() {
    // Built on the first call and kept. The entries go by position and share one type, so a
    // swapped pair would still compile; keep them in the order of FrameSteps.
    static const FrameSteps steps{PollVirtualButtons, HandleTouch, ApplyState,
                                  UpdateVolumeKnob,   ScanStep,    AnimateTextEffects};
    return steps;
}

void AppLoop(AppContext& context) {
    RunFrame(context, BoxFrameSteps());
}

void RunFrame(AppContext& context, const FrameSteps& steps) {
    context.FrameCounter += 1;
    context.ChatRefreshCounter += 1;

    // Input comes before applyState, so a refresh asked for by a touch is shown in this frame. The
    // Idle tests further down read ScreenState again and follow a change made here.
    switch (InputFor(context.ScreenState)) {
        case InputPolling::ButtonsAndTouch:
            steps.pollVirtualButtons(context);
            steps.handleTouch(context);
            break;
        case InputPolling::TouchOnly:
            steps.handleTouch(context);
            break;
        case InputPolling::None:
            break;
    }

    if (context.RefreshScreen == 1) {
        steps.applyState(context);
    }
    if (context.ScreenState == ScreenWord::Idle) {
        steps.updateVolumeKnob(context);
    }
    if (ScanStepDue(context)) {
        steps.scanStep(context);
    }
    ScrollNewsTicker(context);
    steps.animateTextEffects(context);
    if (context.FrameCounter == kFrameCounterTurn) {
        context.FrameCounter = 1;
    }
    context.platform.engine->Sync();
}

void AppEnd(AppContext& context) {
    ServiceController& controller = *context.serviceController;
    if (context.AppState.powerOn == 1) {
        controller.FaiRichiestaAsync(
            protocol::SpegneSonmiraCommand(context.AppState.channel, context.DeviceInfo.uuid));
    }
    // Written between the two requests, so waiting for the exit message cannot hold up the save.
    SettingsFile(context, "Scrivi");
    if (context.ServerOnline != 0) {
        controller.FaiRichiestaAsync(protocol::ExitOnlineNowCommand(context.DeviceInfo.uuid));
    }
}

}  // namespace velmora
