#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>

#include "platform/media/Media.h"
#include "platform/media/gst/GstCore.h"
#include "platform/media/gst/GstRecorder.h"

namespace velmora::platform::gst {

// The capture pipeline: each input's source, scaled and paced to the preset, into an
// appsink whose samples go to the preview and to the recorder. Rebuilt when the inputs
// change while it runs. Main thread, except the appsink callbacks (streaming threads).
class CaptureSessionImpl final : public CaptureSession {
  public:
    explicit CaptureSessionImpl(std::shared_ptr<MediaCore> core);
    ~CaptureSessionImpl() override;

    bool CanAddInput(const CaptureInput& input) const override;
    void AddInput(std::shared_ptr<CaptureInput> input) override;
    void RemoveInput(const std::shared_ptr<CaptureInput>& input) override;
    bool CanAddOutput(const MovieFileOutput& output) const override;
    void AddOutput(std::shared_ptr<MovieFileOutput> output) override;
    void SetPreset(SessionPreset preset) override;
    void SetPreviewSink(std::shared_ptr<FrameSink> sink) override;
    void BeginConfiguration() override;
    void CommitConfiguration() override;
    void StartRunning() override;
    void StopRunning() override;
    bool IsRunning() const override { return running_; }

    // What the appsink callbacks reach; shared with them so it outlives the pipeline.
    struct Taps {
        std::mutex mutex;
        std::shared_ptr<FrameSink> preview;
        std::shared_ptr<Recorder> recorder;
    };

  private:
    void Changed();
    void Build();
    void TearDown();
    void TellRecorder();

    const std::shared_ptr<MediaCore> core_;
    const std::shared_ptr<Taps> taps_ = std::make_shared<Taps>();
    std::shared_ptr<GstCaptureInput> video_;
    std::shared_ptr<GstCaptureInput> audio_;
    std::shared_ptr<Recorder> recorder_;
    SessionPreset preset_ = SessionPreset::high;
    int configuring_ = 0;
    bool running_ = false;
    GstElement* pipeline_ = nullptr;
    GSource* watch_ = nullptr;
    std::string videoCaps_;
    std::string audioCaps_;
};

}  // namespace velmora::platform::gst
