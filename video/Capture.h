#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/AppContext.h"
#include "core/ServiceController.h"
#include "platform/media/Media.h"
#include "platform/views/VideoView.h"
#include "platform/views/ViewTree.h"
#include "video/TemporaryFolder.h"

namespace velmora {

// The recording-finished callback: queues the finished movie as a "ReCVelmora" command.
// Called on the media system's bus thread; it owns the upload queue and reaches the rest
// of the context only until Detach, which waits for a call in flight.
class RecordingFinished final : public platform::RecordingDelegate {
  public:
    explicit RecordingFinished(AppContext& context)
        : context_(&context), uploadQueue_(context.UploadQueue) {}
    void DidFinishRecording(const std::string& path,
                            const std::optional<platform::RecordingError>& error) override;
    // Main thread. Nothing is queued after it returns.
    void Detach();

  private:
    std::mutex mutex_;
    AppContext* context_;
    const std::shared_ptr<SharedQueue> uploadQueue_;
};

// The camera and microphone with the live preview, the camera switch, the recording of
// one message and the player volume. Main thread only.
class Capture {
  public:
    Capture(AppContext& context, platform::MediaSystem& media, platform::ViewTree& views,
            ServiceController& controller, const TemporaryFolder& folder);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    void StartCaptureSession();
    void StopCaptureSession();
    void SetupCaptureSession();
    void ShowPreview();
    void ClosePreview();
    void CameraSetOutputProperties();
    std::optional<platform::CaptureDevice> CameraWithPosition(int position);
    void CameraToggle();
    void StartVideoRec();
    void FermaRegistrazione();
    void CambiaRadioVolume();

    // Playback stops the running session while a message plays and starts it again.
    void StopRunning();
    void StartRunning();

    std::optional<platform::MediaError> error;
    std::unique_ptr<platform::CaptureSession> CaptureSession;
    std::shared_ptr<platform::MovieFileOutput> MovieFileOutput;
    std::shared_ptr<platform::CaptureInput> VideoInputDevice;
    std::shared_ptr<platform::CaptureInput> AudioInputDevice;
    std::shared_ptr<platform::VideoView> PreviewLayer;

  private:
    enum class Outcome { none, error, ok };
    Outcome AddDefaultInput(platform::MediaKind kind,
                            std::shared_ptr<platform::CaptureInput>& into);

    AppContext& context_;
    platform::MediaSystem& media_;
    platform::ViewTree& views_;
    ServiceController& controller_;
    const TemporaryFolder& folder_;
    const std::shared_ptr<RecordingFinished> finished_;
};

}  // namespace velmora
