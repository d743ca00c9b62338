#pragma once

#include <functional>
#include <memory>

#include "core/AppContext.h"
#include "platform/media/Media.h"
#include "platform/views/VideoView.h"
#include "platform/views/ViewTree.h"
#include "server/codec/ByteBuffer.h"
#include "video/Capture.h"
#include "video/TemporaryFolder.h"

namespace velmora {

// A received message played in the box's screen over the preview, and its replay. Main
// thread only; the player's end and failure signals are handed to the main thread's run
// loop. clearLastTalker is the box's ClearLastTalker, which lives above this folder.
class Playback {
  public:
    Playback(AppContext& context, platform::MediaSystem& media, platform::ViewTree& views,
             Capture& capture, const TemporaryFolder& folder,
             std::function<void()> clearLastTalker);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    void RiproduciVideo(const ByteBuffer& movie);
    // Does nothing unless PlayerState is "sento".
    void FermaVideo();
    void moviePlayBackDidFinish();
    void ReplayLastMessage();

    ByteBuffer LastVideo;
    std::shared_ptr<platform::VideoView> PlayerView;
    std::unique_ptr<platform::MoviePlayer> Player;

  private:
    void ReleasePlayer();

    AppContext& context_;
    platform::MediaSystem& media_;
    platform::ViewTree& views_;
    Capture& capture_;
    const TemporaryFolder& folder_;
    const std::function<void()> clearLastTalker_;
    // Tells a hand-over from the current playback from one of an earlier one, and
    // whether this object still exists when the run loop gets to it.
    const std::shared_ptr<int> playback_ = std::make_shared<int>(0);
};

}  // namespace velmora
