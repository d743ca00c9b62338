#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Media.h"

namespace velmora::testing {

// What a second reader (GStreamer's discoverer) finds in a movie file.
struct MovieFacts {
    bool readable = false;
    bool hasVideo = false;
    bool hasAudio = false;
    std::string videoCaps;
    std::string audioCaps;
    double seconds = 0;
};
MovieFacts DiscoverMovie(const std::string& path);

// The pictures of a movie's first video track, as its demuxer hands them out.
struct VideoSamples {
    int count = 0;
    std::vector<std::uint8_t> first;
};
VideoSamples ReadVideoSamples(const std::string& path);

// How a baseline JPEG codes its colours: the components' sampling factors (0x22 for a
// component at full size over 2 x 2 of the others) and the Adobe colour transform, -1
// without that marker (0 codes RGB as it is).
struct JpegCoding {
    std::vector<int> sampling;
    int adobeTransform = -1;
};
JpegCoding ReadJpegCoding(const std::vector<std::uint8_t>& jpeg);

// Two pictures five minutes apart: a file of a few kilobytes that plays for ten minutes.
// Empty, or what went wrong.
std::string MakeTenMinuteMovie(const std::string& path);

// While any of these is held, GStreamer's idle streaming threads are left alone; when
// the last one goes they are joined. The leak checker of this compiler misreads the
// dynamic TLS of a thread that ran a plug-in and crashes at the end of the process.
// Hold one from before the first pipeline until after the last has gone: joining waits
// for every running pipeline. An inactive one does nothing.
class StreamingThreadsHold {
  public:
    explicit StreamingThreadsHold(bool active = true);
    ~StreamingThreadsHold();
    StreamingThreadsHold(const StreamingThreadsHold&) = delete;
    StreamingThreadsHold& operator=(const StreamingThreadsHold&) = delete;

  private:
    const bool active_;
};

// Runs a gst-launch pipeline description to its end, as another tool would make a movie;
// an empty answer, or what went wrong (a missing element names its package's plug-in).
std::string MakeMovie(const std::string& description);

// Counts the pictures a view was given; safe on any thread.
class CountingSink final : public platform::FrameSink {
  public:
    void SetFrame(platform::VideoFrame frame) override;
    int Count() const;
    platform::VideoFrame Last() const;
    // Waits until more than `count` pictures arrived; false on time-out.
    bool WaitBeyond(int count, std::chrono::milliseconds timeout) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int count_ = 0;
    platform::VideoFrame last_;
};

// Keeps what the recording-finished callback was told.
class FinishedRecording final : public platform::RecordingDelegate {
  public:
    void DidFinishRecording(const std::string& path,
                            const std::optional<platform::RecordingError>& error) override;
    bool Wait(std::chrono::milliseconds timeout);
    std::optional<platform::RecordingError> error;
    // Read at the moment of the callback, before anyone removes it; unread for a failure.
    MovieFacts movie;

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
};

}  // namespace velmora::testing
