/*
 * Starts the program: settings are read first, then the platform services are built around them,
 * and the shell runs on top until the main loop ends. Run chooses between real and null services
 * by the headless setting and hands them to one AppContext, which the shell and the start, loop
 * and end calls share. The drawing hooks are attached before launch and detached after the loop,
 * while the objects they refer to still exist. The exit status is 0 after a normal run or the help
 * text, 1 when no window opens and 2 for settings that cannot be taken.
 */
#include <SDL.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/BundleFolder.h"
#include "app/MainLoop.h"
#include "app/Shell.h"
#include "app/options/Options.h"
#include "app/startup/AppObject.h"
#include "core/AppContext.h"
#include "platform/device/linux/LinuxDevice.h"
#include "platform/device/linux/ProgramOpener.h"
#include "platform/engine/Engine.h"
#include "platform/engine_sdl/SdlAudio.h"
#include "platform/engine_sdl/SdlRenderer.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/location/geoclue/GeoclueLocation.h"
#include "platform/log/Log.h"
#include "platform/media/gst/GstMedia.h"
#include "platform/runloop/RunLoop.h"
#include "platform/runloop/TerminationSignals.h"
#include "platform/sdl/SdlAudioSession.h"
#include "platform/sdl/SdlEventSource.h"
#include "platform/sdl/SdlViewsPainter.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/social/graph/GraphSocialClient.h"

namespace velmora {
namespace {

// The position setting: the desktop's service, a fixed position, or none.
std::shared_ptr<platform::LocationService> LocationFor(const std::string& position,
                                                       std::shared_ptr<platform::RunLoop> runLoop,
                                                       std::shared_ptr<platform::Log> log) {
    // The word is tested before the text is tried as coordinates. ParseOptions refuses a position
    // that is neither a known word nor coordinates, so a setting that came through it reaches the
    // last return just as "none".
    if (position == "auto") {
        return std::make_shared<platform::GeoclueLocation>("velmora", std::move(runLoop),
                                                           std::move(log));
    }
    if (const auto fixed = platform::ParsePosition(position)) {
        return std::make_shared<platform::FixedLocation>(*fixed, std::move(runLoop));
    }
    return std::make_shared<platform::NoLocation>();
}

// The three calls hold a reference to the context, not a copy, so the context must outlive
// whatever keeps them. Run declares it before the shell for that reason: locals are destroyed in
// reverse order.
AppObjectCalls AppObjectFor(AppContext& context) {
    return {[&context] { AppBegin(context); }, [&context] { AppLoop(context); },
            [&context] { AppEnd(context); }};
}

platform::GraphSocialSettings SocialSettingsFrom(const Settings& settings) {
    platform::GraphSocialSettings social;
    social.appId = settings.socialAppId;
    social.dialogBase = settings.socialDialogBase;
    social.graphBase = settings.socialGraphBase;
    social.token = settings.socialToken;
    // The social client works under the limits of background server requests, not under the
    // shorter-named main-thread limit, so changing the server-worker-timeout option changes both.
    social.limits.connectTimeoutMs = settings.serverConnectTimeoutMs;
    social.limits.totalTimeoutMs = settings.serverWorkerTimeoutMs;
    social.limits.stallSeconds = settings.serverStallSeconds;
    return social;
}

int Run(const Settings& settings, platform::TerminationSignals& signals) {
    const auto geometry = platform::GeometryForScreenClass(settings.screenClass);
    auto log = std::make_shared<platform::SyslogLog>();
    auto runLoop = std::make_shared<platform::RunLoop>();

    std::unique_ptr<platform::SdlWindow> window;
    // The null renderer and null audio stay in place when headless, so the engine is given an
    // object for each in both modes.
    std::shared_ptr<platform::Renderer> renderer = std::make_shared<platform::NullRenderer>();
    // Kept beside the base pointer because the scene offset below is set through the concrete
    // type; it stays null when headless.
    std::shared_ptr<platform::SdlRenderer> sdlRenderer;
    std::shared_ptr<platform::Audio> audio = std::make_shared<platform::NullAudio>();
    if (!settings.headless) {
        window = platform::SdlWindow::Open(geometry, *log);
        if (!window) {
            std::cerr << "velmora: no window could be opened (the system log says why); "
                         "--headless runs without one\n";
            return 1;
        }
        sdlRenderer = std::make_shared<platform::SdlRenderer>(window->Renderer(), log);
        renderer = sdlRenderer;
        audio = platform::SdlAudio::Open(log);
    }
    auto engine = std::make_shared<platform::Engine>(
        platform::EngineConfig{settings.bundleDir, settings.dataDir, log, renderer, audio});
    auto device = std::make_shared<platform::LinuxDevice>(
        settings.interfaceName, settings.deviceModel, settings.screenClass);
    auto http = std::make_shared<platform::CurlHttpClient>();
    auto opener = std::make_shared<platform::ProgramOpener>(settings.opener, log);
    // The social client receives the same HTTP client, opener, run loop and log as the context, so
    // both sides share one instance of each.
    AppContext context(settings,
                       Platform{log, runLoop, device, engine, http,
                                platform::CreateGstMediaSystem(
                                    platform::MediaOptionsFromSettings(
                                        settings.camera, settings.microphone, settings.soundOutput),
                                    log),
                                opener, LocationFor(settings.position, runLoop, log),
                                std::make_shared<platform::GraphSocialClient>(
                                    SocialSettingsFrom(settings), http, opener, runLoop, log)});
    // Without a window the box neither plays nor records through the machine's devices.
    std::unique_ptr<platform::AudioSession> audioSession;
    if (window) {
        audioSession = std::make_unique<platform::SdlAudioSession>(*log);
    } else {
        audioSession = std::make_unique<platform::NullAudioSession>();
    }
    Shell shell(context, *audioSession, AppObjectFor(context));

    std::shared_ptr<platform::SdlViewsPainter> painter;
    std::unique_ptr<platform::EventSource> events;
    if (window) {
        painter = std::make_shared<platform::SdlViewsPainter>(
            window->Renderer(), geometry.PixelsPerPoint(), platform::FontFiles(settings.bundleDir),
            *log);
        // The hook captures painter and shell by reference, and both are destroyed before the
        // engine. It therefore has to be cleared before Run returns.
        engine->SetOverlayPainter([&] { painter->Paint(shell.views); });
        // View frames are in points and the renderer works in pixels: at 2 pixels per point, a
        // main view moved to y = -100 shifts the scene by -200. The frame is read at each call, so
        // the scene follows the view as it moves.
        sdlRenderer->SetSceneOffset([&shell, scale = geometry.PixelsPerPoint()] {
            const platform::Rect& main = shell.views.MainView().frame;
            return SDL_FPoint{main.x * scale, main.y * scale};
        });
        shell.views.SetTextMetrics(painter);
        events = std::make_unique<platform::SdlEventSource>(*window);
    } else {
        events = std::make_unique<platform::NoDesktop>();
    }

    // The hooks, text metrics and event source are in place by now, so launching can already lay
    // out and draw.
    shell.Launch();
    RunMainLoop(shell, *events, signals);
    // Shut down while the shell and the context are still alive, before the hooks are taken away.
    runLoop->Shutdown();
    engine->SetOverlayPainter(nullptr);
    if (sdlRenderer) {
        sdlRenderer->SetSceneOffset(nullptr);
    }
    // Drops the shell's hold on the painter, which draws through the window's renderer.
    shell.views.SetTextMetrics(nullptr);
    return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread leaves the signals to the main loop.
    velmora::platform::TerminationSignals signals;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    velmora::ParsedOptions parsed = velmora::ParseOptions(arguments, velmora::ProcessEnvironment());
    // Help is tested before the error, so "--help --bogus" prints the help and exits with 0
    // although the second option is unknown.
    if (parsed.helpAsked) {
        std::cout << velmora::HelpText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "velmora: " << parsed.error << "\n(velmora --help lists the settings)\n";
        return 2;
    }
    // The option refuses an empty value, so an empty folder here means that neither the
    // environment nor the command line named one.
    if (parsed.settings.bundleDir.empty()) {
        parsed.settings.bundleDir = velmora::BundleBesideProgram(velmora::ProgramFolder());
    }
    // Run's locals, the window and the audio among them, are destroyed by the time it returns, and
    // so before SDL is shut down.
    int status = velmora::Run(parsed.settings, signals);
    // Releases what SDL keeps beyond its subsystems (the desktop bus connection).
    SDL_Quit();
    return status;
}
