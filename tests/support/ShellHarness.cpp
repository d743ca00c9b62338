/*
 * Builds a complete shell from settings and test choices, then drives it frame by frame on the
 * calling thread. The constructor fills the members in the order the class declares them: folder,
 * log and run loop come first because the engine, media system and context are built from them,
 * and the shell comes last over the context. Tests then loop through FramesUntil and press alert
 * buttons through AnswerAlert.
 */
#include "tests/support/ShellHarness.h"

#include <thread>

#include "platform/device/Device.h"
#include "platform/device/linux/ProgramOpener.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/media/NullMedia.h"
#include "platform/media/gst/GstMedia.h"
#include "platform/social/Social.h"
#include "platform/types/ScreenGeometry.h"

namespace velmora::testing {
namespace {

// A folder named in the settings wins; the private one fills in only when dataDir is empty. The
// constructor calls this twice with the same folder, so the engine writes where the context keeps
// its data.
Settings InFolder(Settings settings, const TempDir& dir) {
    if (settings.dataDir.empty()) {
        settings.dataDir = dir.Path().string();
    }
    return settings;
}

std::shared_ptr<platform::Device> DeviceFor(const Settings& settings,
                                            platform::HardwareAddress address,
                                            std::optional<std::string> localeCountry) {
    // The screen size follows from the settings' screen class, with the short side given first.
    auto geometry = platform::GeometryForScreenClass(settings.screenClass);
    return std::make_shared<platform::FixedDevice>(
        platform::HardwareAddressResult{address}, settings.deviceModel,
        platform::ScreenSize{static_cast<double>(geometry.shortSide),
                             static_cast<double>(geometry.longSide)},
        std::move(localeCountry));
}

std::shared_ptr<platform::LocationService> LocationAt(std::optional<platform::Coordinate> position,
                                                      std::shared_ptr<platform::RunLoop> runLoop) {
    // Tests for a missing position, not for zeros: a coordinate of 0, 0 is still a fixed location.
    if (!position) {
        return std::make_shared<platform::NoLocation>();
    }
    return std::make_shared<platform::FixedLocation>(*position, std::move(runLoop));
}

}  // namespace

ShellHarness::ShellHarness(AppObjectCalls appObject, Settings settings,
                           std::optional<platform::GstMediaOptions> mediaOptions,
                           platform::HardwareAddress address,
                           std::optional<platform::Coordinate> position,
                           std::optional<std::string> localeCountry)
    : streamingThreads_(mediaOptions.has_value()),
      log(std::make_shared<platform::CapturedLog>()),
      runLoop(std::make_shared<platform::RunLoop>()),
      engine(std::make_shared<platform::Engine>(
          platform::EngineConfig{settings.bundleDir, InFolder(settings, dataDir).dataDir, log})),
      media(mediaOptions ? platform::CreateGstMediaSystem(*mediaOptions, log)
                         : platform::CreateNullMediaSystem()),
      context(
          InFolder(settings, dataDir),
          Platform{log, runLoop, DeviceFor(settings, address, std::move(localeCountry)), engine,
                   std::make_shared<platform::CurlHttpClient>(), media,
                   std::make_shared<platform::ProgramOpener>(settings.opener, log),
                   LocationAt(position, runLoop), std::make_shared<platform::NullSocialClient>()}),
      shell(context, audioSession, std::move(appObject)) {}

ShellHarness::~ShellHarness() {
    // Runs before any member is destroyed, so the run loop is shut down while the shell and
    // context still exist.
    runLoop->Shutdown();
}

bool ShellHarness::FramesUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the first frame, so one that already holds draws nothing, and
    // a limit of zero draws no frame.
    while (!condition() && std::chrono::steady_clock::now() < end) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more after the loop, so a condition met by the last frame counts even when time
    // has run out. The condition must therefore bear repeated calls.
    return condition();
}

bool ShellHarness::AnswerAlert(const std::string& buttonTitle) {
    platform::AlertView* alert = shell.views.TopAlert();
    if (alert == nullptr) {
        return false;
    }
    int index = alert->ButtonIndex(buttonTitle);
    // A negative index means no button has that title; the alert then stays unanswered.
    if (index < 0) {
        return false;
    }
    shell.views.ClickAlertButton(*alert, index);
    return true;
}

}  // namespace velmora::testing
