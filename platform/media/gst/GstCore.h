#pragma once

#include <gst/gst.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/media/Media.h"
#include "platform/media/gst/BusThread.h"
#include "platform/media/gst/GstMedia.h"

namespace velmora::platform::gst {

class PlayerCore;

// What every object of one media system shares. Objects hold it by shared_ptr, so the
// bus thread outlives every pipeline whose handler it runs.
struct MediaCore {
    MediaCore(GstMediaOptions options, std::shared_ptr<Log> log)
        : options(std::move(options)), log(std::move(log)) {}

    void Write(std::string_view call, std::string_view detail) const;
    // The pipeline's error message as "call: text (debug)" in the log; answers the text.
    std::string WriteError(std::string_view call, GstMessage* message) const;
    std::uint64_t FreeSpace(const std::string& path) const;

    const GstMediaOptions options;
    const std::shared_ptr<Log> log;
    BusThread bus;

    std::mutex volumeMutex;
    float volume = 1.0f;
    std::vector<std::weak_ptr<PlayerCore>> players;
};

// An input: it makes a new source element for each pipeline the session builds.
class GstCaptureInput final : public CaptureInput {
  public:
    GstCaptureInput(CaptureDevice device, std::function<GstElement*()> makeSource)
        : device_(std::move(device)), makeSource_(std::move(makeSource)) {}
    const CaptureDevice& Device() const override { return device_; }
    GstElement* MakeSource() const { return makeSource_(); }

  private:
    CaptureDevice device_;
    std::function<GstElement*()> makeSource_;
};

// Copies a sample's picture into an owned frame; an empty frame when it cannot be read.
VideoFrame FrameFromSample(GstSample* sample);

}  // namespace velmora::platform::gst
