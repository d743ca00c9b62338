#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/types/VideoFrame.h"

namespace velmora::platform {

// The camera, microphone and movie player of the platform. Every object here is created
// and driven on the main thread unless a method says otherwise; callbacks say on which
// thread they arrive.

enum class MediaKind { video, audio };

// 1 is the back camera, 2 the front one, 0 a device that has no position (microphones,
// cameras after the second).
enum class CameraPosition { unspecified = 0, back = 1, front = 2 };

struct CaptureDevice {
    std::string id;  // stable for the life of the media system
    std::string name;
    MediaKind kind = MediaKind::video;
    CameraPosition position = CameraPosition::unspecified;
};

// The platform's error report of a call that gives one.
struct MediaError {
    std::string description;
};

// Where pictures go: the preview's and the player's views. SetFrame is called on a
// GStreamer streaming thread and must be safe on any thread.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    virtual void SetFrame(VideoFrame frame) = 0;
};

// An input made from one capture device; it can be added to one session at a time.
class CaptureInput {
  public:
    virtual ~CaptureInput() = default;
    virtual const CaptureDevice& Device() const = 0;
};

enum class RecordingStopReason {
    stopped,                 // StopRecording, or the session stopped running
    maximumDurationReached,  // the longest duration was reached
    diskFull,                // free disk space fell under the minimum
    failed,                  // the movie could not be written
};

// The error report of a finished recording. finishedSuccessfully says whether the
// movie at the path is complete and playable despite the error.
struct RecordingError {
    RecordingStopReason reason = RecordingStopReason::failed;
    std::string description;
    std::optional<bool> finishedSuccessfully;
};

// Told when a recording has ended and its file is closed. Called on a GStreamer thread
// (the media system's own bus thread), never on the main thread; error is empty for a
// recording ended by StopRecording.
class RecordingDelegate {
  public:
    virtual ~RecordingDelegate() = default;
    virtual void DidFinishRecording(const std::string& path,
                                    const std::optional<RecordingError>& error) = 0;
};

// The recording connection's frame durations. A desktop camera always delivers landscape
// pictures, so the connection has no orientation to set.
struct FrameDurations {
    double shortestSeconds = 0;
    double longestSeconds = 0;
};

// Records the session's picture and sound into a QuickTime movie. Safe to destroy at
// any time: once the destructor returns no delegate call is made or running.
class MovieFileOutput {
  public:
    virtual ~MovieFileOutput() = default;
    virtual void SetMaxRecordedDuration(double seconds) = 0;
    virtual void SetMinFreeDiskSpace(std::uint64_t bytes) = 0;
    // The recording keeps video frames at least the shortest duration apart; a live
    // camera cannot be made to deliver faster, so the longest is only kept.
    virtual bool SupportsFrameDurations() const = 0;
    virtual void SetFrameDurations(FrameDurations durations) = 0;
    virtual FrameDurations GetFrameDurations() const = 0;
    // The delegate is told once when this recording ends, also when it cannot start.
    virtual void StartRecording(const std::string& path,
                                std::shared_ptr<RecordingDelegate> delegate) = 0;
    // Does nothing when no recording runs.
    virtual void StopRecording() = 0;
    virtual bool IsRecording() const = 0;
};

enum class SessionPreset { low, high };

// The capture session: at most one video and one audio input, a live preview and one
// movie-file output. Starting and stopping a recording never stops the preview.
class CaptureSession {
  public:
    virtual ~CaptureSession() = default;
    virtual bool CanAddInput(const CaptureInput& input) const = 0;
    virtual void AddInput(std::shared_ptr<CaptureInput> input) = 0;
    virtual void RemoveInput(const std::shared_ptr<CaptureInput>& input) = 0;
    virtual bool CanAddOutput(const MovieFileOutput& output) const = 0;
    virtual void AddOutput(std::shared_ptr<MovieFileOutput> output) = 0;
    virtual void SetPreset(SessionPreset preset) = 0;
    // The preview's pictures; none drops them.
    virtual void SetPreviewSink(std::shared_ptr<FrameSink> sink) = 0;
    // Changes between Begin and Commit take effect together at Commit.
    virtual void BeginConfiguration() = 0;
    virtual void CommitConfiguration() = 0;
    virtual void StartRunning() = 0;
    virtual void StopRunning() = 0;
    virtual bool IsRunning() const = 0;
};

// Plays one movie file. The callbacks arrive on a GStreamer thread, at most one of them
// once per player; none arrives after the destructor has returned. Every playback ends
// with one of them: a movie that is not ready to play a few seconds after Play (broken
// bytes can leave a player waiting for ever) is a failure.
class MoviePlayer {
  public:
    struct Callbacks {
        std::function<void()> onEnd;
        std::function<void(const MediaError&)> onFailure;
    };
    virtual ~MoviePlayer() = default;
    virtual void SetVideoSink(std::shared_ptr<FrameSink> sink) = 0;
    virtual void SetCallbacks(Callbacks callbacks) = 0;
    // Before Play. A movie still playing this long after Play is told ended (onEnd), as
    // at its end; 0, the default, bounds nothing.
    virtual void SetLongestPlayback(double seconds) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
};

// The platform's media services: devices, sessions, players and the application
// player volume, which every player plays at.
class MediaSystem {
  public:
    virtual ~MediaSystem() = default;
    // The default device first, then the others in the platform's order.
    virtual std::vector<CaptureDevice> Devices(MediaKind kind) = 0;
    virtual std::optional<CaptureDevice> DefaultDevice(MediaKind kind) = 0;
    virtual std::variant<std::shared_ptr<CaptureInput>, MediaError> CreateInput(
        const CaptureDevice& device) = 0;
    virtual std::unique_ptr<CaptureSession> CreateSession() = 0;
    virtual std::shared_ptr<MovieFileOutput> CreateMovieFileOutput() = 0;
    virtual std::unique_ptr<MoviePlayer> CreatePlayer(const std::string& path) = 0;
    virtual void SetPlayerVolume(float volume) = 0;
    virtual float PlayerVolume() const = 0;
};

}  // namespace velmora::platform
