/*
 * Holds the newest video picture for a view and draws it. Feeding threads exchange a shared
 * pointer under mutex_; drawing copies that pointer under the same lock and then works on its
 * copy, with the lock released.
 */
#include "platform/views/VideoView.h"

#include "platform/views/Canvas.h"

namespace velmora::platform {

bool VideoView::SetFrame(std::shared_ptr<const VideoFrame> picture) {
    if (!picture || !picture->IsWhole()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    picture_ = std::move(picture);
    return true;
}

bool VideoView::SetFrame(VideoFrame picture) {
    return SetFrame(std::make_shared<const VideoFrame>(std::move(picture)));
}

void VideoView::ClearFrame() {
    std::lock_guard lock(mutex_);
    picture_.reset();
}

std::shared_ptr<const VideoFrame> VideoView::CurrentFrame() const {
    std::lock_guard lock(mutex_);
    return picture_;
}

void VideoView::Draw(Canvas& canvas, Rect rect) const {
    View::Draw(canvas, rect);
    // The copy keeps the picture alive until it is drawn, even if another thread replaces or
    // clears it meanwhile.
    if (auto picture = CurrentFrame()) {
        canvas.DrawVideoFrame(rect, this, picture);
    }
}

}  // namespace velmora::platform
