/*
 * Plays one received movie at a time: the bytes go to a temporary file, a player reads it and a
 * view on the main view shows it. The capture session is stopped meanwhile and started again by
 * FermaVideo, which both the movie's end and a player failure lead to. A counter numbers the
 * playbacks, so a callback from an earlier one changes nothing.
 */
#include "video/Playback.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/runloop/RunLoop.h"
#include "video/ScreenRect.h"
#include "video/ViewFeed.h"

namespace velmora {
namespace {

constexpr const char* kPlaybackFile = "temp_ricevi.mov";

}  // namespace

Playback::Playback(AppContext& context, platform::MediaSystem& media, platform::ViewTree& views,
                   Capture& capture, const TemporaryFolder& folder,
                   std::function<void()> clearLastTalker)
    : context_(context),
      media_(media),
      views_(views),
      capture_(capture),
      folder_(folder),
      clearLastTalker_(std::move(clearLastTalker)) {}

Playback::~Playback() {
    ReleasePlayer();
}

void Playback::RiproduciVideo(const ByteBuffer& movie) {
    const platform::Rect rect = VideoRectForScreen(context_.AppState.screenLong);
    capture_.StopRunning();
    LastVideo = movie;

    const std::string path = folder_.PathOf(kPlaybackFile);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the player is given the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(LastVideo.data()),
               static_cast<std::streamsize>(LastVideo.size()));

    ReleasePlayer();
    Player = media_.CreatePlayer(path);
    PlayerView = std::make_shared<platform::VideoView>(rect);
    views_.MainView().AddSubview(PlayerView);
    Player->SetVideoSink(std::make_shared<ViewFeed>(PlayerView));
    context_.PlayerState.Set(PlayerWord::sento);

    // If ReleasePlayer has just made the counter 5, this playback is 6. The next release makes it
    // 7, and a task still waiting for 6 sees the mismatch and returns.
    const int playback = ++*playback_;
    std::weak_ptr<int> current = playback_;
    // The callbacks only post to the run loop. The task touches this only after the weak reference
    // locks, which fails once the counter is gone.
    auto handOver = [this, current, playback, runLoop = context_.platform.runLoop](bool ended) {
        runLoop->Post([this, current, playback, ended] {
            auto alive = current.lock();
            if (!alive || *alive != playback) {
                return;
            }
            // A movie the player cannot play ends the playback the same way.
            if (ended) {
                moviePlayBackDidFinish();
            } else {
                FermaVideo();
            }
        });
    };
    Player->SetCallbacks({[handOver] { handOver(true); },
                          [handOver](const platform::MediaError&) { handOver(false); }});
    // One sender's movie that declares hours must not hold the box in "sento".
    Player->SetLongestPlayback(static_cast<double>(context_.settings.longestPlaybackSeconds));
    Player->Play();
}

void Playback::moviePlayBackDidFinish() {
    // FermaVideo leaves the player alone outside "sento", so the callbacks are dropped here first.
    if (Player) {
        Player->SetCallbacks({});
    }
    FermaVideo();
}

void Playback::FermaVideo() {
    // Without this check, a stop with no movie playing would start the capture session.
    if (!context_.PlayerState.Is(PlayerWord::sento)) {
        return;
    }
    ReleasePlayer();
    clearLastTalker_();
    context_.RefreshScreen = 1;
    capture_.StartRunning();
}

void Playback::ReleasePlayer() {
    // Counted up even without a player, so tasks already posted are outdated before anything is
    // torn down.
    ++*playback_;
    if (Player) {
        Player->Pause();
        Player->SetCallbacks({});
        Player.reset();
    }
    if (PlayerView) {
        PlayerView->RemoveFromParent();
        PlayerView.reset();
    }
}

void Playback::ReplayLastMessage() {
    if (context_.PlayerState.Is(PlayerWord::fermo) && !LastVideo.empty()) {
        // RiproduciVideo takes a reference and assigns it to LastVideo; the copy keeps source and
        // target apart.
        const ByteBuffer movie = LastVideo;
        RiproduciVideo(movie);
    }
}

}  // namespace velmora
