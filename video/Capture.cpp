/*
 * Runs the camera and microphone session, shows its live picture and records one message at a time
 * to a temporary file. SetupCaptureSession makes the session, inputs, preview and movie output
 * that the other methods work on. StartVideoRec starts a recording, FermaRegistrazione or the
 * duration limit ends it, and RecordingFinished turns the file into an upload command. That
 * delegate has its own lock because it is called on another thread and can outlive Capture.
 */
#include "video/Capture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/ViewTags.h"
#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"
#include "server/codec/Base64.h"
#include "server/protocol/Commands.h"
#include "video/ScreenRect.h"
#include "video/ViewFeed.h"

namespace velmora {
namespace {

constexpr double kLongestRecordingSeconds = 10;  // 10 s at timescale 15
constexpr std::uint64_t kMinimumFreeDiskBytes = 1048576;
constexpr const char* kRecordingFile = "temp_invio.mov";

// Far above a ten-second recording; the bound only keeps a damaged file from taking the
// recording thread's memory.
constexpr std::size_t kLargestRecordingBytes = 64u << 20;

}  // namespace

void RecordingFinished::DidFinishRecording(const std::string& path,
                                           const std::optional<platform::RecordingError>& error) {
    // An error alone does not discard the movie, only one that marks the recording as
    // unsuccessful. The rejected file stays on disk until StartVideoRec clears the path.
    if (error && error->finishedSuccessfully == false) {
        return;
    }
    // Held to the end of the call, so context_ cannot be cleared between the check and its last
    // use.
    std::lock_guard lock(mutex_);
    if (context_ == nullptr) {
        return;
    }
    const platform::FileContents movie = platform::ReadRegularFile(path, kLargestRecordingBytes);
    if (movie.Read()) {
        // The channel is the one set when the recording ends, not when it began. Base64 makes 4
        // characters of every 3 bytes, so a 3 MB movie queues as about 4 MB.
        uploadQueue_->Append(protocol::ReCVelmoraCommand(context_->AppState.channel.load(),
                                                         base64Encoding(movie.bytes),
                                                         context_->DeviceInfo.uuid));
        context_->RefreshScreen = 1;
    } else {
        context_->platform.log->Write(movie.failure);
    }
    std::error_code ignored;
    // Reached after a failed read too, so an unreadable movie is dropped and not tried again.
    std::filesystem::remove(path, ignored);
}

void RecordingFinished::Detach() {
    std::lock_guard lock(mutex_);
    context_ = nullptr;
}

Capture::Capture(AppContext& context, platform::MediaSystem& media, platform::ViewTree& views,
                 ServiceController& controller, const TemporaryFolder& folder)
    : context_(context),
      media_(media),
      views_(views),
      controller_(controller),
      folder_(folder),
      finished_(std::make_shared<RecordingFinished>(context)) {}

Capture::~Capture() {
    // The movie output may still share finished_, so a late callback must find it cut off from the
    // context.
    finished_->Detach();
}

void Capture::StartCaptureSession() {
    SetupCaptureSession();
    CaptureSession->StartRunning();
}

void Capture::StopCaptureSession() {
    // The feed is unhooked before the session stops. The session object stays, so StartRunning can
    // resume it, but without a preview.
    ClosePreview();
    if (CaptureSession) {
        CaptureSession->StopRunning();
    }
}

// Needs CaptureSession to exist. The outcome none covers both a missing device and an input the
// session refuses; error means the input could not be made, with the cause kept in the error
// member.
Capture::Outcome Capture::AddDefaultInput(platform::MediaKind kind,
                                          std::shared_ptr<platform::CaptureInput>& into) {
    std::optional<platform::CaptureDevice> device = media_.DefaultDevice(kind);
    if (!device) {
        return Outcome::none;
    }
    auto made = media_.CreateInput(*device);
    if (auto* failed = std::get_if<platform::MediaError>(&made)) {
        error = *failed;
        return Outcome::error;
    }
    into = std::get<std::shared_ptr<platform::CaptureInput>>(std::move(made));
    if (!CaptureSession->CanAddInput(*into)) {
        return Outcome::none;
    }
    CaptureSession->AddInput(into);
    return Outcome::ok;
}

void Capture::SetupCaptureSession() {
    CaptureSession = media_.CreateSession();
    VideoInputDevice.reset();
    AudioInputDevice.reset();
    const Outcome video = AddDefaultInput(platform::MediaKind::video, VideoInputDevice);
    const Outcome audio = AddDefaultInput(platform::MediaKind::audio, AudioInputDevice);

    // A missing device outranks a failed one: video none with audio error reports only the video
    // device, while the audio failure stays in error. The alert does not end the setup; preview
    // and output are still made.
    const char* message = nullptr;
    if (video == Outcome::none && audio == Outcome::none) {
        message = "Couldn't find a video and audio capture device.";
    } else if (video == Outcome::none) {
        message = "Couldn't find a video capture device.";
    } else if (audio == Outcome::none) {
        message = "Couldn't find an audio capture device.";
    } else if (video == Outcome::error && audio == Outcome::error) {
        message = "An error as occured.\nCheck your mic and camera.";
    } else if (video == Outcome::error) {
        message = "An error as occured.\nCheck your camera.";
    } else if (audio == Outcome::error) {
        message = "An error as occured.\nCheck your mic.";
    }
    if (message != nullptr) {
        controller_.showAlertWithTitle("Velmora", message);
    }

    PreviewLayer = std::make_shared<platform::VideoView>();
    CaptureSession->SetPreviewSink(std::make_shared<ViewFeed>(PreviewLayer));
    ShowPreview();

    MovieFileOutput = media_.CreateMovieFileOutput();
    MovieFileOutput->SetMaxRecordedDuration(kLongestRecordingSeconds);
    MovieFileOutput->SetMinFreeDiskSpace(kMinimumFreeDiskBytes);
    if (CaptureSession->CanAddOutput(*MovieFileOutput)) {
        CaptureSession->AddOutput(MovieFileOutput);
    }
    CameraSetOutputProperties();
    CaptureSession->SetPreset(platform::SessionPreset::low);
}

void Capture::ShowPreview() {
    const platform::Rect rect = VideoRectForScreen(context_.AppState.screenLong);
    auto container = std::make_shared<platform::View>(rect);
    container->tag = PreviewTag;
    // The frame is relative to the container, hence the zero origin. The container carries the
    // screen position and the tag that ClosePreview passes on.
    PreviewLayer->frame = {0, 0, rect.width, rect.height};
    container->AddSubview(PreviewLayer);
    views_.MainView().InsertSubview(std::move(container), 0);
}

void Capture::ClosePreview() {
    if (CaptureSession) {
        CaptureSession->SetPreviewSink(nullptr);
    }
    PreviewLayer.reset();
    controller_.CancellaView(PreviewTag);
}

void Capture::CameraSetOutputProperties() {
    if (!MovieFileOutput || !MovieFileOutput->SupportsFrameDurations()) {
        return;
    }
    // Reads the durations from the output each time, so the second line logs what it reports after
    // the change, not what was asked for.
    auto write = [&](const char* when) {
        const platform::FrameDurations durations = MovieFileOutput->GetFrameDurations();
        char line[120];
        std::snprintf(line, sizeof line,
                      "CameraSetOutputProperties %s: frame durations %.4f s to %.4f s", when,
                      durations.shortestSeconds, durations.longestSeconds);
        context_.platform.log->Write(line);
    };
    write("before");
    MovieFileOutput->SetFrameDurations({1.0 / 5, 1.0 / 15});
    write("after");
}

std::optional<platform::CaptureDevice> Capture::CameraWithPosition(int position) {
    for (const platform::CaptureDevice& device : media_.Devices(platform::MediaKind::video)) {
        if (static_cast<int>(device.position) == position) {
            return device;
        }
    }
    return std::nullopt;
}

void Capture::CameraToggle() {
    if (media_.Devices(platform::MediaKind::video).size() < 2 || !CaptureSession) {
        return;
    }
    // The new input is made before the configuration opens, so the early returns leave the session
    // untouched and no configuration open.
    std::shared_ptr<platform::CaptureInput> replacement;
    const int position =
        VideoInputDevice ? static_cast<int>(VideoInputDevice->Device().position) : 0;
    // Positions 1 and 2 swap. With any other position replacement stays null, and the old input,
    // if there is one, is taken out and put back.
    if (position == 1 || position == 2) {
        std::optional<platform::CaptureDevice> camera = CameraWithPosition(position == 2 ? 1 : 2);
        if (!camera) {
            return;
        }
        auto made = media_.CreateInput(*camera);
        if (auto* failed = std::get_if<platform::MediaError>(&made)) {
            error = *failed;
            return;
        }
        replacement = std::get<std::shared_ptr<platform::CaptureInput>>(std::move(made));
    }
    CaptureSession->BeginConfiguration();
    std::shared_ptr<platform::CaptureInput> old = VideoInputDevice;
    // The old camera leaves before the session is asked about the new one, so it cannot cause a
    // refusal. After a refusal it goes back in, and VideoInputDevice still refers to it.
    if (old) {
        CaptureSession->RemoveInput(old);
    }
    if (replacement && CaptureSession->CanAddInput(*replacement)) {
        CaptureSession->AddInput(replacement);
        VideoInputDevice = replacement;
    } else if (old) {
        CaptureSession->AddInput(old);
    }
    CameraSetOutputProperties();
    CaptureSession->CommitConfiguration();
}

void Capture::StartVideoRec() {
    context_.PlayerState.Set(PlayerWord::parlo);
    const std::string path = folder_.PathOf(kRecordingFile);
    std::error_code failure;
    // Each recording uses the same path, so a leftover file has to go first. A failed removal is
    // kept in error and logged, but the recording is still attempted.
    if (std::filesystem::exists(path, failure) && !std::filesystem::remove(path, failure)) {
        error = platform::MediaError{failure.message()};
        context_.platform.log->Write("Errore di file manager.");
    }
    if (MovieFileOutput) {
        MovieFileOutput->StartRecording(path, finished_);
    }
}

void Capture::FermaRegistrazione() {
    if (MovieFileOutput) {
        MovieFileOutput->StopRecording();
    }
    // The state changes at once; the movie is queued separately, by DidFinishRecording.
    context_.PlayerState.Set(PlayerWord::fermo);
    context_.ScreenState = ScreenWord::Idle;
    context_.RefreshScreen = 1;
}

void Capture::CambiaRadioVolume() {
    // A volume of 1.4 is passed on; at 1.5 or above the player keeps the volume it had.
    if (context_.VolumeKnob.volume < 1.5f) {
        media_.SetPlayerVolume(context_.VolumeKnob.volume);
    }
}

void Capture::StopRunning() {
    if (CaptureSession) {
        CaptureSession->StopRunning();
    }
}

void Capture::StartRunning() {
    if (CaptureSession) {
        CaptureSession->StartRunning();
    }
}

}  // namespace velmora
