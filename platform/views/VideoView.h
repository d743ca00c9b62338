#pragma once

#include <memory>
#include <mutex>

#include "platform/types/VideoFrame.h"
#include "platform/views/View.h"

namespace velmora::platform {

// Shows the latest picture handed to it (camera preview, playing movie), stretched over
// its frame. Pictures come from any thread; drawing happens on the main thread. A
// thread that feeds it holds the view by shared_ptr.
class VideoView final : public View {
  public:
    using View::View;

    // Any thread. A picture whose size and byte count disagree is refused (false) and
    // the previous one stays.
    bool SetFrame(std::shared_ptr<const VideoFrame> picture);
    bool SetFrame(VideoFrame picture);
    // Any thread. Shows nothing (the background) until the next picture.
    void ClearFrame();
    // Any thread.
    std::shared_ptr<const VideoFrame> CurrentFrame() const;

    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const VideoFrame> picture_;
};

}  // namespace velmora::platform
