#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppObject.h"
#include "app/Shell.h"
#include "core/AppContext.h"
#include "platform/audio/AudioSession.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/location/Location.h"
#include "platform/log/Log.h"
#include "platform/media/Media.h"
#include "platform/media/gst/GstMedia.h"
#include "platform/runloop/RunLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaProbe.h"

namespace velmora::testing {

// One box without a window: a fresh context with the null renderer, a captured log and a
// private data folder, its shell, and frames driven one at a time. Build it on the thread
// that plays the main thread.
class ShellHarness {
  public:
    // A box has GStreamer's media system only when the test picks its options, else the
    // null one: GStreamer's threads synchronise in ways ThreadSanitizer cannot see, so
    // tests labelled threads go without.
    // The device's hardware address, from which the box's identifier is made; two boxes
    // in one test need two.
    static constexpr platform::HardwareAddress kAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

    // position: where the location service places the box; none reports no position.
    // localeCountry: what the device reports of the user's locale.
    explicit ShellHarness(AppObjectCalls appObject = {}, Settings settings = {},
                          std::optional<platform::GstMediaOptions> media = std::nullopt,
                          platform::HardwareAddress address = kAddress,
                          std::optional<platform::Coordinate> position = std::nullopt,
                          std::optional<std::string> localeCountry = std::nullopt);
    ~ShellHarness();

    // The controller wakes, then launching finishes: AppBegin and the frame driver starts.
    void Launch() { shell.Launch(); }
    // The run loop's hand-overs, then one display refresh.
    void Frame() { shell.RunLoopPass(); }
    // Frames until the condition holds or the time is up; the condition's last answer.
    bool FramesUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Presses the button with that title on the frontmost alert; false when no alert
    // is shown or it has no such button.
    bool AnswerAlert(const std::string& buttonTitle);

  private:
    StreamingThreadsHold streamingThreads_;  // first made, last gone

  public:
    TempDir dataDir;
    std::shared_ptr<platform::CapturedLog> log;
    std::shared_ptr<platform::RunLoop> runLoop;
    std::shared_ptr<platform::Engine> engine;
    std::shared_ptr<platform::MediaSystem> media;
    platform::NullAudioSession audioSession;
    AppContext context;
    Shell shell;
};

}  // namespace velmora::testing
