/*
 * Runs one capture pipeline fed by at most one camera and one microphone. Configuration calls
 * store their choice and go through Changed, which rebuilds the pipeline only while it runs and no
 * configuration block is open. Samples arrive on streaming threads, which find the preview and the
 * recorder through Taps under its own mutex; the other members are used without a lock. Build and
 * TearDown both end in TellRecorder, so a rebuild also ends a recording in progress.
 */
#include "platform/media/gst/GstSession.h"

#include <gst/app/gstappsink.h>

namespace velmora::platform::gst {
namespace {

constexpr int kAudioRate = 8000;

// Size, format and rate are all fixed because the same string later describes the recorder's app
// source. At four bytes a pixel, a 640 by 480 frame takes 1,228,800 bytes.
std::string VideoCaps(SessionPreset preset) {
    return preset == SessionPreset::low
               ? "video/x-raw,format=RGBA,width=192,height=144,framerate=15/1"
               : "video/x-raw,format=RGBA,width=640,height=480,framerate=30/1";
}

std::string AudioCaps() {
    return "audio/x-raw,format=S16LE,layout=interleaved,channels=1,rate=" +
           std::to_string(kAudioRate);
}

using Taps = CaptureSessionImpl::Taps;

// Copies both pointers under the lock and calls them after releasing it, so SetPreviewSink never
// waits for a frame to be handled. The copies keep the objects alive even if they are replaced
// meanwhile.
GstFlowReturn OnVideoSample(GstAppSink* sink, gpointer data) {
    auto& taps = **static_cast<std::shared_ptr<Taps>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample == nullptr) {
        return GST_FLOW_EOS;
    }
    std::shared_ptr<FrameSink> preview;
    std::shared_ptr<Recorder> recorder;
    {
        std::lock_guard lock(taps.mutex);
        preview = taps.preview;
        recorder = taps.recorder;
    }
    if (recorder) {
        recorder->PushVideo(sample);
    }
    if (preview) {
        preview->SetFrame(FrameFromSample(sample));
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn OnAudioSample(GstAppSink* sink, gpointer data) {
    auto& taps = **static_cast<std::shared_ptr<Taps>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample == nullptr) {
        return GST_FLOW_EOS;
    }
    std::shared_ptr<Recorder> recorder;
    {
        std::lock_guard lock(taps.mutex);
        recorder = taps.recorder;
    }
    if (recorder) {
        recorder->PushAudio(sample);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// source ! converters ! capsfilter ! appsink, in the pipeline; false when a link fails.
bool AddBranch(GstElement* pipeline, GstElement* source, std::initializer_list<const char*> chain,
               const std::string& caps, GstFlowReturn (*onSample)(GstAppSink*, gpointer),
               const std::shared_ptr<Taps>& taps) {
    // The pipeline owns each element from here on, so an early return leaves the cleanup to
    // TearDown.
    gst_bin_add(GST_BIN(pipeline), source);
    GstElement* previous = source;
    for (const char* factory : chain) {
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (element == nullptr) {
            return false;
        }
        gst_bin_add(GST_BIN(pipeline), element);
        if (!gst_element_link(previous, element)) {
            return false;
        }
        previous = element;
    }
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    GstCaps* parsed = gst_caps_from_string(caps.c_str());
    // Samples are handed on as they arrive, without waiting for the clock. If the callback falls
    // behind, the oldest of the four queued samples is dropped instead of holding up the source.
    g_object_set(sink, "caps", parsed, "sync", FALSE, "max-buffers", 4, "drop", TRUE, nullptr);
    gst_caps_unref(parsed);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onSample;
    // The sink owns this heap copy of the shared pointer and deletes it through the last argument,
    // so Taps lives as long as a callback can run.
    gst_app_sink_set_callbacks(
        GST_APP_SINK(sink), &callbacks, new std::shared_ptr<Taps>(taps),
        [](gpointer data) { delete static_cast<std::shared_ptr<Taps>*>(data); });
    gst_bin_add(GST_BIN(pipeline), sink);
    return gst_element_link(previous, sink);
}

}  // namespace

CaptureSessionImpl::CaptureSessionImpl(std::shared_ptr<MediaCore> core) : core_(std::move(core)) {}

CaptureSessionImpl::~CaptureSessionImpl() {
    running_ = false;
    TearDown();
}

// Accepts only this platform's inputs, and only into a free slot; AddInput relies on that check
// for its static cast. A kind other than video uses the audio slot.
bool CaptureSessionImpl::CanAddInput(const CaptureInput& input) const {
    const auto* own = dynamic_cast<const GstCaptureInput*>(&input);
    if (own == nullptr) {
        return false;
    }
    return (own->Device().kind == MediaKind::video ? video_ : audio_) == nullptr;
}

void CaptureSessionImpl::AddInput(std::shared_ptr<CaptureInput> input) {
    if (!input || !CanAddInput(*input)) {
        return;
    }
    auto own = std::static_pointer_cast<GstCaptureInput>(std::move(input));
    (own->Device().kind == MediaKind::video ? video_ : audio_) = std::move(own);
    Changed();
}

void CaptureSessionImpl::RemoveInput(const std::shared_ptr<CaptureInput>& input) {
    for (auto* slot : {&video_, &audio_}) {
        if (*slot != nullptr && *slot == input) {
            slot->reset();
            Changed();
        }
    }
}

bool CaptureSessionImpl::CanAddOutput(const MovieFileOutput& output) const {
    return recorder_ == nullptr && dynamic_cast<const Recorder*>(&output) != nullptr;
}

void CaptureSessionImpl::AddOutput(std::shared_ptr<MovieFileOutput> output) {
    if (!output || !CanAddOutput(*output)) {
        return;
    }
    recorder_ = std::static_pointer_cast<Recorder>(std::move(output));
    {
        std::lock_guard lock(taps_->mutex);
        taps_->recorder = recorder_;
    }
    // A recorder added while the session runs learns the streams now instead of at the next
    // rebuild.
    TellRecorder();
}

void CaptureSessionImpl::SetPreset(SessionPreset preset) {
    // An unchanged preset is skipped, since a rebuild would end a running recording.
    if (preset != preset_) {
        preset_ = preset;
        Changed();
    }
}

void CaptureSessionImpl::SetPreviewSink(std::shared_ptr<FrameSink> sink) {
    std::lock_guard lock(taps_->mutex);
    taps_->preview = std::move(sink);
}

void CaptureSessionImpl::BeginConfiguration() {
    ++configuring_;
}

// Blocks nest: after two begins only the second commit rebuilds, and it does so even if nothing
// changed. A commit without a begin is ignored.
void CaptureSessionImpl::CommitConfiguration() {
    if (configuring_ > 0 && --configuring_ == 0) {
        Changed();
    }
}

void CaptureSessionImpl::Changed() {
    if (configuring_ == 0 && running_) {
        TearDown();
        Build();
    }
}

void CaptureSessionImpl::StartRunning() {
    if (!running_) {
        // Set before Build, because TellRecorder passes the pipeline on only while this is true.
        running_ = true;
        Build();
    }
}

void CaptureSessionImpl::StopRunning() {
    if (running_) {
        running_ = false;
        TearDown();
    }
}

// Expects the previous pipeline to be gone. Caps are filled in only for a branch that linked, so
// the recorder is never promised a stream that failed; the other branch still runs.
void CaptureSessionImpl::Build() {
    videoCaps_.clear();
    audioCaps_.clear();
    pipeline_ = gst_pipeline_new("capture");
    if (video_) {
        GstElement* source = video_->MakeSource();
        const std::string caps = VideoCaps(preset_);
        if (source != nullptr &&
            AddBranch(pipeline_, source, {"videoconvert", "videoscale", "videorate"}, caps,
                      OnVideoSample, taps_)) {
            videoCaps_ = caps;
        } else {
            core_->Write("capture pipeline", "cannot link the camera " + video_->Device().name);
        }
    }
    if (audio_) {
        GstElement* source = audio_->MakeSource();
        const std::string caps = AudioCaps();
        if (source != nullptr && AddBranch(pipeline_, source, {"audioconvert", "audioresample"},
                                           caps, OnAudioSample, taps_)) {
            audioCaps_ = caps;
        } else {
            core_->Write("capture pipeline", "cannot link the microphone " + audio_->Device().name);
        }
    }
    std::shared_ptr<MediaCore> core = core_;
    // Captures the core and not the session, so the handler does not depend on the session's
    // lifetime.
    watch_ = core_->bus.Watch(pipeline_, [core](GstMessage* message) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            core->WriteError("capture pipeline", message);
        }
        return true;
    });
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        core_->Write("gst_element_set_state", "the capture pipeline does not start");
    }
    TellRecorder();
}

// Setting the state to NULL waits for the streaming threads, so no callback runs afterwards. Never
// call this with the Taps mutex held, as a callback may be waiting for it. The recorder is told
// last, with empty caps and no pipeline, which ends its recording.
void CaptureSessionImpl::TearDown() {
    if (pipeline_ != nullptr) {
        BusThread::Unwatch(watch_);
        watch_ = nullptr;
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        videoCaps_.clear();
        audioCaps_.clear();
        TellRecorder();
    }
}

void CaptureSessionImpl::TellRecorder() {
    if (recorder_) {
        recorder_->SetSessionStreams(videoCaps_, audioCaps_, running_ ? pipeline_ : nullptr);
    }
}

}  // namespace velmora::platform::gst
