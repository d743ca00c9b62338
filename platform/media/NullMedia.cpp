/*
 * A media system that has no media: it lists one camera and one microphone and accepts every input
 * and output, but delivers no picture. Recording and playback fail at once, inside StartRecording
 * and Play, so callers take their ordinary failure paths. Settings that can be read back, such as
 * the volume, the frame durations and the running state, are remembered; the rest are ignored.
 */
#include "platform/media/NullMedia.h"

namespace velmora::platform {
namespace {

// The description given for both a failed recording and a failed playback.
constexpr const char* kNoMedia = "no media system";

const CaptureDevice kCamera{"null-camera", "No camera", MediaKind::video, CameraPosition::back};
const CaptureDevice kMicrophone{"null-microphone", "No microphone", MediaKind::audio,
                                CameraPosition::unspecified};

// Keeps its own copy of the device, so the reference from Device stays valid as long as the input
// does.
class NullInput final : public CaptureInput {
  public:
    explicit NullInput(CaptureDevice device) : device_(std::move(device)) {}
    const CaptureDevice& Device() const override { return device_; }

  private:
    CaptureDevice device_;
};

class NullSession final : public CaptureSession {
  public:
    // Accepts any number of inputs, since none is kept; a caller's own limits are not tested here.
    bool CanAddInput(const CaptureInput&) const override { return true; }
    void AddInput(std::shared_ptr<CaptureInput>) override {}
    void RemoveInput(const std::shared_ptr<CaptureInput>&) override {}
    bool CanAddOutput(const MovieFileOutput&) const override { return true; }
    void AddOutput(std::shared_ptr<MovieFileOutput>) override {}
    void SetPreset(SessionPreset) override {}
    void SetPreviewSink(std::shared_ptr<FrameSink>) override {}
    void BeginConfiguration() override {}
    void CommitConfiguration() override {}
    // Running is just a flag: it starts nothing, but IsRunning answers as the last start or stop
    // left it.
    void StartRunning() override { running_ = true; }
    void StopRunning() override { running_ = false; }
    bool IsRunning() const override { return running_; }

  private:
    bool running_ = false;
};

class NullOutput final : public MovieFileOutput {
  public:
    void SetMaxRecordedDuration(double) override {}
    void SetMinFreeDiskSpace(std::uint64_t) override {}
    bool SupportsFrameDurations() const override { return false; }
    // Stored although frame durations are reported as unsupported, so a caller that sets them
    // anyway reads the same values back.
    void SetFrameDurations(FrameDurations durations) override { durations_ = durations; }
    FrameDurations GetFrameDurations() const override { return durations_; }
    void StartRecording(const std::string& path,
                        std::shared_ptr<RecordingDelegate> delegate) override {
        // The delegate runs on the calling thread before StartRecording returns, so the caller
        // must not hold a lock the delegate takes. It must not be null, and is not kept. No file
        // is created at path, hence the explicit false for a playable movie.
        delegate->DidFinishRecording(path,
                                     RecordingError{RecordingStopReason::failed, kNoMedia, false});
    }
    void StopRecording() override {}
    // A recording has already ended by the time StartRecording returns, so there is never one to
    // see or stop.
    bool IsRecording() const override { return false; }

  private:
    FrameDurations durations_;
};

class NullPlayer final : public MoviePlayer {
  public:
    void SetVideoSink(std::shared_ptr<FrameSink>) override {}
    void SetCallbacks(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void SetLongestPlayback(double) override {}
    void Play() override {
        // Callbacks must be set before Play; without onFailure the failure goes unreported. The
        // call is made on the caller's thread, before Play returns.
        if (callbacks_.onFailure) {
            callbacks_.onFailure(MediaError{kNoMedia});
        }
    }
    void Pause() override {}

  private:
    Callbacks callbacks_;
};

class NullMediaSystem final : public MediaSystem {
  public:
    // The dereference is sound because DefaultDevice gives a device for either kind, so the list
    // has exactly one entry.
    std::vector<CaptureDevice> Devices(MediaKind kind) override { return {*DefaultDevice(kind)}; }
    std::optional<CaptureDevice> DefaultDevice(MediaKind kind) override {
        return kind == MediaKind::video ? kCamera : kMicrophone;
    }
    std::variant<std::shared_ptr<CaptureInput>, MediaError> CreateInput(
        const CaptureDevice& device) override {
        // Any device is accepted, listed or not, and the MediaError alternative is never returned.
        return std::make_shared<NullInput>(device);
    }
    std::unique_ptr<CaptureSession> CreateSession() override {
        return std::make_unique<NullSession>();
    }
    std::shared_ptr<MovieFileOutput> CreateMovieFileOutput() override {
        return std::make_shared<NullOutput>();
    }
    std::unique_ptr<MoviePlayer> CreatePlayer(const std::string&) override {
        return std::make_unique<NullPlayer>();
    }
    // Kept as given, with no clamping; it reads 1 until first set and affects no player.
    void SetPlayerVolume(float volume) override { volume_ = volume; }
    float PlayerVolume() const override { return volume_; }

  private:
    float volume_ = 1;
};

}  // namespace

// Each call makes a separate system, with its own volume.
std::shared_ptr<MediaSystem> CreateNullMediaSystem() {
    return std::make_shared<NullMediaSystem>();
}

}  // namespace velmora::platform
