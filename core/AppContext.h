#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerState.h"
#include "core/Records.h"
#include "core/ScreenState.h"
#include "core/Settings.h"
#include "core/SharedQueue.h"

namespace velmora {

namespace platform {
class Device;
class Engine;
class HttpClient;
class LocationService;
class Log;
class MediaSystem;
class Opener;
class RunLoop;
class SocialClient;
}  // namespace platform

class ServiceController;

// The implementations the program's main or the test harness picked, every one of them:
// where a box has no such service it gets the service's null twin, never a null pointer.
// Held by shared_ptr so that a detached worker can keep what it touches alive past the
// context. The null initialisers only let a builder name the services it sets; the
// context refuses to be built with one left null.
struct Platform {
    std::shared_ptr<platform::Log> log = nullptr;
    std::shared_ptr<platform::RunLoop> runLoop = nullptr;
    std::shared_ptr<platform::Device> device = nullptr;
    std::shared_ptr<platform::Engine> engine = nullptr;
    std::shared_ptr<platform::HttpClient> http = nullptr;
    std::shared_ptr<platform::MediaSystem> media = nullptr;
    std::shared_ptr<platform::Opener> opener = nullptr;
    std::shared_ptr<platform::LocationService> location = nullptr;
    std::shared_ptr<platform::SocialClient> social = nullptr;
};

struct AppContext;

// The application's own steps that the box takes. They live above it (app/), which fills
// them in at start-up; until then they do nothing.
struct AppSteps {
    std::function<void(AppContext&)> LoadUiImages = [](AppContext&) {};
    std::function<void(AppContext&, std::string_view word)> SettingsFile = [](AppContext&,
                                                                              std::string_view) {};
};

// Every shared singleton of the system, in its order of construction (member order is
// construction order) and with its value at that moment. One context is one running box;
// two contexts can live in one process. Fields are read and written directly; those that
// other threads touch are atomic or have their own lock.
struct AppContext {
    // A service missing from platform is a fault of the code that builds the context: it
    // ends the process here, naming the service, rather than at its first use.
    AppContext(Settings settings, Platform platform);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const Settings settings;
    const Platform platform;

    // 1. The native side's own lists.
    std::shared_ptr<SharedQueue> UploadQueue = std::make_shared<SharedQueue>();
    std::shared_ptr<SharedQueue> ReplyQueue = std::make_shared<SharedQueue>();
    const std::vector<std::string> FBReadPermissions{"email", "user_photos", "friends_photos"};
    const std::vector<std::string> FBPublishPermissions{"publish_actions"};

    // 2, 3.
    DeviceInfoRecord DeviceInfo;
    AppStateRecord AppState;

    // 4.
    NewsTickerRecord NewsTicker;
    std::vector<ImageLoadRequest> ImageLoadQueue;

    // 5.
    std::vector<ButtonEntry> ButtonTable;
    std::vector<VirtualButtonEntry> VirtualButtonTable;
    std::vector<SpriteEntry> SpriteTable;

    // 6.
    int TextEffectClock = 0;
    std::vector<TextEntry> TextTable;
    std::vector<SoundEntry> SoundTable;
    std::vector<ImageEntry> ImageTable;
    std::vector<ProgressBarEntry> ProgressBarTable;

    // 7. The Base64 alphabet is a constant of the codec.

    // 8. AppObject holds no data: its operations AppBegin, AppLoop and AppEnd take the
    // context (app/startup).
    const std::string AppVersion = "1.0";
    ScreenWord ScreenState = ScreenWord::EULA;

    // 9.
    VolumeKnobRecord VolumeKnob;
    std::array<ColourTheme, 3> ColourThemes;
    std::array<std::string, 10> ChannelCountries;
    std::array<CountryFlag, 249> FlagTable;

    // 10.
    std::vector<IgnoredUser> IgnoreList;
    PlayerStateCell PlayerState{PlayerWord::fermo};

    // Need no construction step.
    std::atomic<int> RefreshScreen{0};
    std::atomic<int> ServerOnline{0};
    int PixelmixFont = 0;
    int PixelmixOmbraFont = 0;
    int FrameCounter = 1;
    std::atomic<int> ChatRefreshCounter{1};

    // Refers to the main view controller from the moment it wakes, before AppBegin.
    ServiceController* serviceController = nullptr;
    AppSteps appSteps;
};

}  // namespace velmora
