#pragma once

#include <memory>

#include "core/AppContext.h"
#include "platform/device/Device.h"
#include "platform/device/Opener.h"
#include "platform/engine/Engine.h"
#include "platform/http/HttpClient.h"
#include "platform/location/Location.h"
#include "platform/log/Log.h"
#include "platform/media/NullMedia.h"
#include "platform/runloop/RunLoop.h"
#include "platform/social/Social.h"
#include "tests/support/TempDir.h"

namespace velmora::testing {

// A context's services for a test: the ones it gives, and in place of each one it leaves
// out the quietest stand-in: a log that keeps nothing, a run loop whose main thread is
// the calling one, a desktop device without a hardware address, an engine with the null
// renderer over an empty folder of its own, and the null HTTP client, media system,
// opener, social client and location service.
struct TestServices {
    explicit TestServices(Platform given = {}) : platform(std::move(given)) {
        if (!platform.log) {
            platform.log = std::make_shared<platform::NullLog>();
        }
        if (!platform.runLoop) {
            platform.runLoop = std::make_shared<platform::RunLoop>();
        }
        if (!platform.device) {
            platform.device = std::make_shared<platform::FixedDevice>(
                platform::HardwareAddressResult{}, "Linux Desktop",
                platform::ScreenSize{768, 1024});
        }
        if (!platform.engine) {
            platform.engine = std::make_shared<platform::Engine>(
                platform::EngineConfig{folder / "bundle", folder / "write", platform.log});
        }
        if (!platform.http) {
            platform.http = std::make_shared<platform::NullHttpClient>();
        }
        if (!platform.media) {
            platform.media = platform::CreateNullMediaSystem();
        }
        if (!platform.opener) {
            platform.opener = std::make_shared<platform::NullOpener>();
        }
        if (!platform.social) {
            platform.social = std::make_shared<platform::NullSocialClient>();
        }
        if (!platform.location) {
            platform.location = std::make_shared<platform::NoLocation>();
        }
    }

    TempDir folder;  // the stand-in engine's bundle and write folder
    Platform platform;
};

}  // namespace velmora::testing
