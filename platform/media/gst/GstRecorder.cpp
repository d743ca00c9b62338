/*
 * Writes captured picture and sound to a QuickTime file through a second GStreamer pipeline, one
 * recording at a time. SetSessionStreams must supply caps and a pipeline with a clock before
 * StartRecording can build anything; PushVideo and PushAudio then feed the app sources with times
 * counted from the start. A stop, a limit or a changed session goes through EndLocked, whose
 * end-of-stream returns as a bus message to OnMessage and on to Finish, which closes and checks
 * the file and tells the delegate. One mutex guards the state that callers, streaming threads and
 * the bus thread share.
 */
#include "platform/media/gst/GstRecorder.h"

#include <gst/app/gstappsrc.h>

#include <cmath>

#include "platform/media/gst/MovieFile.h"

namespace velmora::platform::gst {
namespace {

constexpr int kJpegQuality = 50;
// Pictures reach the encoder as 4:2:0 YCbCr: strict MJPEG decoders read no other coding,
// and it takes far fewer bytes than RGB at the same quality.
constexpr const char* kJpegInput = "video/x-raw,format=I420";

RecordingError FailedRecording(std::string description) {
    return {RecordingStopReason::failed, std::move(description), false};
}

GstElement* MakeAppSource(const char* name, const std::string& caps, GstElement* into) {
    GstElement* source = gst_element_factory_make("appsrc", name);
    if (source == nullptr) {
        return nullptr;
    }
    GstCaps* parsed = gst_caps_from_string(caps.c_str());
    // Time format makes the timestamps set in PushLocked count as nanoseconds; appsrc works in
    // bytes by default.
    g_object_set(source, "caps", parsed, "format", GST_FORMAT_TIME, "is-live", TRUE, nullptr);
    gst_caps_unref(parsed);
    gst_bin_add(GST_BIN(into), source);
    return source;
}

// appsrc ! queue ! [converter ! I420 ! encoder !] into's sink pad; false when an element is
// missing or a link fails.
bool LinkBranch(GstElement* pipeline, GstElement* source, std::initializer_list<const char*> chain,
                GstElement* muxer) {
    GstElement* previous = source;
    for (const char* factory : chain) {
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (element == nullptr) {
            return false;
        }
        GstCaps* input = nullptr;
        if (std::string_view(factory) == "jpegenc") {
            g_object_set(element, "quality", kJpegQuality, nullptr);
            input = gst_caps_from_string(kJpegInput);
        }
        // Elements must share a bin before they are linked. Once added they belong to the
        // pipeline, so dropping the pipeline after a false return frees them too.
        gst_bin_add(GST_BIN(pipeline), element);
        // Null caps make this a plain link. In the picture chain only the step from videoconvert
        // to jpegenc is filtered, which forces the conversion to I420.
        const bool linked = gst_element_link_filtered(previous, element, input);
        if (input != nullptr) {
            gst_caps_unref(input);
        }
        if (!linked) {
            return false;
        }
        previous = element;
    }
    return gst_element_link(previous, muxer);
}

}  // namespace

// Takes the recording out under the lock and stops its pipeline after releasing it. The delegate
// is not told on this path.
Recorder::~Recorder() {
    std::optional<Recording> recording;
    {
        std::lock_guard lock(mutex_);
        recording.swap(recording_);
        if (session_ != nullptr) {
            gst_object_unref(session_);
        }
    }
    if (recording) {
        BusThread::Unwatch(recording->watch);
        gst_element_set_state(recording->pipeline, GST_STATE_NULL);
        gst_object_unref(recording->pipeline);
    }
}

// Limits are read again for each sample, so a change also reaches a running recording. Zero or
// less means no limit.
void Recorder::SetMaxRecordedDuration(double seconds) {
    std::lock_guard lock(mutex_);
    maxSeconds_ = seconds;
}

void Recorder::SetMinFreeDiskSpace(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    minFreeBytes_ = bytes;
}

void Recorder::SetFrameDurations(FrameDurations durations) {
    std::lock_guard lock(mutex_);
    durations_ = durations;
}

FrameDurations Recorder::GetFrameDurations() const {
    std::lock_guard lock(mutex_);
    return durations_;
}

bool Recorder::IsRecording() const {
    std::lock_guard lock(mutex_);
    return recording_.has_value();
}

void Recorder::SetSessionStreams(std::string videoCaps, std::string audioCaps,
                                 GstElement* pipeline) {
    std::lock_guard lock(mutex_);
    videoCaps_ = std::move(videoCaps);
    audioCaps_ = std::move(audioCaps);
    // The same pipeline only refreshes the caps. A different one, or none, ends the recording,
    // whose start was measured against the old pipeline's clock.
    if (pipeline == session_) {
        return;
    }
    if (session_ != nullptr) {
        gst_object_unref(session_);
    }
    session_ = pipeline != nullptr ? GST_ELEMENT(gst_object_ref(pipeline)) : nullptr;
    if (recording_ && !recording_->ending) {
        EndLocked(std::nullopt);
    }
}

void Recorder::StartRecording(const std::string& path,
                              std::shared_ptr<RecordingDelegate> delegate) {
    std::unique_lock lock(mutex_);
    if (recording_) {
        core_->Write("StartRecording", "a recording is already running");
        return;
    }
    auto refuse = [&](std::string why) {
        core_->Write("StartRecording", why);
        core_->bus.Invoke(
            [delegate, path, why] { delegate->DidFinishRecording(path, FailedRecording(why)); });
    };
    GstClock* clock = session_ != nullptr ? gst_element_get_clock(session_) : nullptr;
    if (clock == nullptr || (videoCaps_.empty() && audioCaps_.empty())) {
        if (clock != nullptr) {
            gst_object_unref(clock);
        }
        refuse("the session delivers no picture and no sound");
        return;
    }
    GstElement* pipeline = gst_pipeline_new("recording");
    GstElement* muxer = gst_element_factory_make("qtmux", nullptr);
    GstElement* file = gst_element_factory_make("filesink", nullptr);
    Recording recording;
    // Clock time minus base time is the running time, the scale the samples' timestamps are
    // compared on. With the clock at 1000 s and a base time of 990 s the start is 10 s, so a
    // sample stamped 12.5 s lands at 2.5 s.
    recording.start = gst_clock_get_time(clock) - gst_element_get_base_time(session_);
    gst_object_unref(clock);
    // A new number for each attempt lets OnMessage and Finish ignore a late message from an
    // earlier recording.
    recording.generation = ++generation_;
    recording.path = path;
    recording.delegate = delegate;
    recording.pipeline = pipeline;
    bool built = muxer != nullptr && file != nullptr;
    if (built) {
        g_object_set(file, "location", path.c_str(), nullptr);
        gst_bin_add_many(GST_BIN(pipeline), muxer, file, nullptr);
        built = gst_element_link(muxer, file);
    }
    if (built && !videoCaps_.empty()) {
        recording.videoSource = MakeAppSource("video", videoCaps_, pipeline);
        built = recording.videoSource != nullptr &&
                LinkBranch(pipeline, recording.videoSource, {"queue", "videoconvert", "jpegenc"},
                           muxer);
    }
    if (built && !audioCaps_.empty()) {
        recording.audioSource = MakeAppSource("audio", audioCaps_, pipeline);
        built = recording.audioSource != nullptr &&
                LinkBranch(pipeline, recording.audioSource, {"queue"}, muxer);
    }
    if (!built) {
        gst_object_unref(pipeline);
        refuse("cannot build the recording pipeline (jpegenc, qtmux, filesink)");
        return;
    }
    std::weak_ptr<Recorder> weak = weak_from_this();
    const int generation = recording.generation;
    recording.watch = core_->bus.Watch(pipeline, [weak, generation](GstMessage* message) {
        auto self = weak.lock();
        return self && self->OnMessage(generation, message);
    });
    recording_ = std::move(recording);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        core_->Write("gst_element_set_state", "the recording pipeline does not start");
        // Finish locks mutex_, which is not recursive, so the lock is released before the failure
        // is handed over. If an error message arrives as well, the first to reach Finish wins and
        // the other finds nothing.
        lock.unlock();
        core_->bus.Invoke([weak, generation] {
            if (auto self = weak.lock()) {
                self->Finish(generation, FailedRecording("the recording cannot start"));
            }
        });
    }
}

// Only starts the ending: the file is completed later on the bus thread, and a repeated call
// leaves the first reason in place.
void Recorder::StopRecording() {
    std::lock_guard lock(mutex_);
    if (recording_ && !recording_->ending) {
        EndLocked(std::nullopt);
    }
}

// Needs a recording in place. From here on the push methods drop samples. Each source in use gets
// its own end-of-stream, because the muxer completes the file only once all its inputs have ended;
// the reason waits in the recording for OnMessage.
void Recorder::EndLocked(std::optional<RecordingError> error) {
    recording_->ending = true;
    recording_->error = std::move(error);
    for (GstElement* source : {recording_->videoSource, recording_->audioSource}) {
        if (source != nullptr) {
            gst_app_src_end_of_stream(GST_APP_SRC(source));
        }
    }
}

// Turns seconds into nanoseconds, so 2.5 becomes 2,500,000,000. No limit yields the largest 64-bit
// value, which callers can compare without a special case.
GstClockTime Recorder::LongestLocked() const {
    return maxSeconds_ > 0 ? static_cast<GstClockTime>(std::llround(maxSeconds_ * GST_SECOND))
                           : GST_CLOCK_TIME_NONE;
}

// Reaching the limit exactly counts: with 10 s allowed, the sample at 10 s ends the recording and
// is itself left out, since callers drop it on true.
bool Recorder::OverLimitsLocked(GstClockTime at) {
    if (at >= LongestLocked()) {
        EndLocked(RecordingError{RecordingStopReason::maximumDurationReached,
                                 "Recording stopped: the longest duration was reached", true});
        return true;
    }
    if (minFreeBytes_ > 0 && core_->FreeSpace(recording_->path) < minFreeBytes_) {
        EndLocked(RecordingError{RecordingStopReason::diskFull,
                                 "Recording stopped: not enough free disk space", true});
        return true;
    }
    return false;
}

std::optional<GstClockTime> Recorder::SinceStartLocked(GstBuffer* buffer) const {
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    // Tested before subtracting because the times are unsigned: an earlier sample would wrap round
    // to a huge value and seem past the limit.
    if (!GST_CLOCK_TIME_IS_VALID(pts) || pts < recording_->start) {
        return std::nullopt;
    }
    return pts - recording_->start;
}

void Recorder::PushLocked(GstElement* source, GstBuffer* buffer, GstClockTime at) {
    // The copy carries its own timestamps, so the sample's buffer stays unchanged for its other
    // readers. Pushing hands the copy over to appsrc, so it is not released here.
    GstBuffer* copy = gst_buffer_copy(buffer);
    GST_BUFFER_PTS(copy) = at;
    GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
    gst_app_src_push_buffer(GST_APP_SRC(source), copy);
}

void Recorder::PushVideo(GstSample* sample) {
    std::lock_guard lock(mutex_);
    if (!recording_ || recording_->ending || recording_->videoSource == nullptr) {
        return;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const auto at = SinceStartLocked(buffer);
    if (!at || OverLimitsLocked(*at)) {
        return;
    }
    const auto shortest =
        static_cast<GstClockTime>(std::llround(durations_.shortestSeconds * GST_SECOND));
    // The first frame has no predecessor, and subtracting the unset value would wrap to a tiny gap
    // and drop it. With a shortest duration of 0.1 s, frames at 0, 40, 80 and 120 ms leave those
    // at 0 and 120.
    if (GST_CLOCK_TIME_IS_VALID(recording_->lastVideo) && *at - recording_->lastVideo < shortest) {
        return;
    }
    recording_->lastVideo = *at;
    PushLocked(recording_->videoSource, buffer, *at);
    ++recording_->videoSamples;
}

void Recorder::PushAudio(GstSample* sample) {
    std::lock_guard lock(mutex_);
    if (!recording_ || recording_->ending || recording_->audioSource == nullptr) {
        return;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    // With a limit of 10 s, sound at 10 s is dropped without ending a recording that has a
    // picture. Sound alone has to check both limits itself.
    const auto at = SinceStartLocked(buffer);
    // With a picture, its frames end the recording; the sound only stops at the limit.
    if (!at ||
        (recording_->videoSource == nullptr ? OverLimitsLocked(*at) : *at >= LongestLocked())) {
        return;
    }
    PushLocked(recording_->audioSource, buffer, *at);
    ++recording_->audioSamples;
}

bool Recorder::OnMessage(int generation, GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS: {
            std::optional<RecordingError> error;
            {
                // The lock covers only this read, because Finish takes the same mutex. A plain
                // StopRecording leaves no error here.
                std::lock_guard lock(mutex_);
                if (recording_ && recording_->generation == generation) {
                    error = recording_->error;
                }
            }
            Finish(generation, error);
            return false;
        }
        case GST_MESSAGE_ERROR:
            Finish(generation, FailedRecording(core_->WriteError("recording pipeline", message)));
            return false;
        default:
            return true;
    }
}

void Recorder::Finish(int generation, std::optional<RecordingError> error) {
    std::optional<Recording> recording;
    {
        // Taking the recording out under the lock means it is finished only once. The rest runs
        // unlocked, so the delegate can call back into the recorder.
        std::lock_guard lock(mutex_);
        if (!recording_ || recording_->generation != generation) {
            return;
        }
        recording.swap(recording_);
    }
    // A movie without a stream it was to hold, or whose file is not whole, is one that no
    // player takes: the recording has failed, whatever ended it.
    const char* unplayable = nullptr;
    if (recording->videoSource != nullptr && recording->videoSamples == 0) {
        unplayable = "the recording holds no picture";
    } else if (recording->audioSource != nullptr && recording->audioSamples == 0) {
        unplayable = "the recording holds no sound";
    }
    BusThread::Unwatch(recording->watch);
    gst_element_set_state(recording->pipeline, GST_STATE_NULL);  // closes the file
    gst_object_unref(recording->pipeline);
    if (unplayable == nullptr && !IsCompleteMovieFile(recording->path)) {
        unplayable = "the movie file is not complete";
    }
    // Turns a plain stop or a reached limit into a failure; an error already flagged as failed
    // keeps its own description.
    if (unplayable != nullptr && (!error || error->finishedSuccessfully != false)) {
        core_->Write("recording", unplayable);
        error = FailedRecording(unplayable);
    }
    recording->delegate->DidFinishRecording(recording->path, error);
}

}  // namespace velmora::platform::gst
