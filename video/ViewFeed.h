#pragma once

#include <memory>

#include "platform/media/Media.h"
#include "platform/views/VideoView.h"

namespace velmora {

// Hands the media system's pictures to a video view; any thread, as the view allows.
class ViewFeed final : public platform::FrameSink {
  public:
    explicit ViewFeed(std::shared_ptr<platform::VideoView> view) : view_(std::move(view)) {}
    void SetFrame(platform::VideoFrame frame) override { view_->SetFrame(std::move(frame)); }

  private:
    const std::shared_ptr<platform::VideoView> view_;
};

}  // namespace velmora
