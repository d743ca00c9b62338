#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/Media.h"
#include "platform/media/gst/GstCore.h"

namespace velmora::platform::gst {

// The movie-file output: a recording pipeline of its own (appsrc -> MJPEG / raw PCM ->
// qtmux -> file), fed with the capture pipeline's samples. The capture pipeline never
// changes state for a recording, so the preview runs on untouched. Bus handlers hold it
// weakly; a delegate is told while a handler holds it, so never during its destructor.
class Recorder final : public MovieFileOutput, public std::enable_shared_from_this<Recorder> {
  public:
    explicit Recorder(std::shared_ptr<MediaCore> core) : core_(std::move(core)) {}
    ~Recorder() override;

    void SetMaxRecordedDuration(double seconds) override;
    void SetMinFreeDiskSpace(std::uint64_t bytes) override;
    bool SupportsFrameDurations() const override { return true; }
    void SetFrameDurations(FrameDurations durations) override;
    FrameDurations GetFrameDurations() const override;
    void StartRecording(const std::string& path,
                        std::shared_ptr<RecordingDelegate> delegate) override;
    void StopRecording() override;
    bool IsRecording() const override;

    // Called by the session when its pipeline changes: the caps of the streams it
    // delivers (empty: no such stream) and the running pipeline (none while stopped),
    // whose clock times the samples. A recording ends when its feed changes.
    void SetSessionStreams(std::string videoCaps, std::string audioCaps, GstElement* pipeline);
    // GStreamer streaming threads. Each takes its own reference of the sample's buffer.
    void PushVideo(GstSample* sample);
    void PushAudio(GstSample* sample);

  private:
    struct Recording {
        int generation = 0;
        std::string path;
        std::shared_ptr<RecordingDelegate> delegate;
        GstElement* pipeline = nullptr;
        GstElement* videoSource = nullptr;
        GstElement* audioSource = nullptr;
        GSource* watch = nullptr;
        GstClockTime start = 0;  // running time of the session pipeline at the start
        GstClockTime lastVideo = GST_CLOCK_TIME_NONE;
        int videoSamples = 0;
        int audioSamples = 0;
        bool ending = false;
        std::optional<RecordingError> error;
    };

    // mutex_ held. Sends end-of-stream into the recording; the bus thread finishes it.
    void EndLocked(std::optional<RecordingError> error);
    // mutex_ held. GST_CLOCK_TIME_NONE (later than any time) when there is no limit.
    GstClockTime LongestLocked() const;
    // mutex_ held. The sample's time since the start; none for a sample from before it.
    std::optional<GstClockTime> SinceStartLocked(GstBuffer* buffer) const;
    void PushLocked(GstElement* source, GstBuffer* buffer, GstClockTime at);
    // mutex_ held. Ends the recording and answers true once a limit is reached.
    bool OverLimitsLocked(GstClockTime at);
    // Bus thread.
    bool OnMessage(int generation, GstMessage* message);
    void Finish(int generation, std::optional<RecordingError> error);

    const std::shared_ptr<MediaCore> core_;
    mutable std::mutex mutex_;
    double maxSeconds_ = 0;
    std::uint64_t minFreeBytes_ = 0;
    FrameDurations durations_;
    std::string videoCaps_;
    std::string audioCaps_;
    GstElement* session_ = nullptr;  // a reference, or none
    int generation_ = 0;
    std::optional<Recording> recording_;
};

}  // namespace velmora::platform::gst
