/*
 * Lets tests check movies, JPEGs and frame delivery through GStreamer and plain byte parsing. The
 * movie makers run a pipeline description to its end and answer with an error text, and the
 * readers take a finished file and answer with a struct whose defaults stand when nothing could be
 * read. FinishedRecording ties the two sides together: its callback runs DiscoverMovie on the file
 * and then wakes Wait. StreamingThreadsHold objects share a count and a thread baseline under one
 * mutex.
 */
#include "tests/support/MediaProbe.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <thread>

namespace velmora::testing {

MovieFacts DiscoverMovie(const std::string& path) {
    MovieFacts facts;
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    // The discoverer gives up on a file after ten seconds. If it cannot be made, the discovery
    // below is skipped, so error is set at most once before it is cleared.
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    GstDiscovererInfo* info = discoverer != nullptr && uri != nullptr
                                  ? gst_discoverer_discover_uri(discoverer, uri, &error)
                                  : nullptr;
    if (info != nullptr && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        facts.readable = true;
        // The duration is in nanoseconds. The cast comes before the division to keep fractions:
        // 1500000000 gives 1.5.
        facts.seconds = static_cast<double>(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        // Takes the caps of the first stream only and frees the whole list, which the getters hand
        // over to the caller. The answer is worked out before the list is freed.
        auto describe = [](GList* streams, std::string& into) {
            if (streams != nullptr) {
                GstCaps* caps =
                    gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(streams->data));
                gchar* text = gst_caps_to_string(caps);
                into = text;
                g_free(text);
                gst_caps_unref(caps);
            }
            bool found = streams != nullptr;
            gst_discoverer_stream_info_list_free(streams);
            return found;
        };
        facts.hasVideo = describe(gst_discoverer_info_get_video_streams(info), facts.videoCaps);
        facts.hasAudio = describe(gst_discoverer_info_get_audio_streams(info), facts.audioCaps);
    }
    if (info != nullptr) {
        gst_discoverer_info_unref(info);
    }
    g_clear_error(&error);
    g_free(uri);
    if (discoverer != nullptr) {
        g_object_unref(discoverer);
    }
    return facts;
}

VideoSamples ReadVideoSamples(const std::string& path) {
    VideoSamples samples;
    gst_init(nullptr, nullptr);
    // Quotes and backslashes in the path are escaped so that it stays one quoted value in the
    // description.
    gchar* location = g_strescape(path.c_str(), nullptr);
    // There is no decoder in this pipeline, so the samples are the coded pictures as the file
    // stores them. With sync=false they come as fast as they are read, not at playing speed.
    const std::string description = std::string("filesrc location=\"") + location +
                                    "\" ! qtdemux name=d d.video_0 ! appsink name=s sync=false";
    g_free(location);
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (pipeline == nullptr) {
        return samples;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "s");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Null ends the loop, at the end of the stream or after five seconds without a sample, so a
    // file that cannot be demuxed gives a count of 0.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND)) {
        if (samples.count++ == 0) {
            GstMapInfo map;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                samples.first.assign(map.data, map.data + map.size);
                gst_buffer_unmap(buffer, &map);
            }
        }
        gst_sample_unref(sample);
    }
    // An element must be back in the NULL state before its last reference goes, and this also
    // stops the streaming threads.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return samples;
}

JpegCoding ReadJpegCoding(const std::vector<std::uint8_t>& jpeg) {
    JpegCoding coding;
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker's. The payload
        // is thus length - 2 bytes from at + 4, and the next marker lies at + 2 + length.
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        const std::uint8_t* segment = jpeg.data() + at + 4;
        if (at + 2 + length > jpeg.size() || marker == 0xDA) {
            break;  // the scan's data follows: every header has been read
        }
        // A length of 14 leaves 12 payload bytes, which makes segment[11] the last one that may be
        // read.
        if (marker == 0xEE && length >= 14 && std::equal(segment, segment + 5, "Adobe")) {
            coding.adobeTransform = segment[11];
        }
        if (marker >= 0xC0 && marker <= 0xC2 && length >= 8) {
            const int components = segment[5];
            // Component i fills payload bytes 6 + 3i to 8 + 3i, with its sampling in the middle
            // one. Three components need a length of 17: for i = 2 the test is 15 <= 15. A header
            // that claims more components than it holds is cut short here.
            for (int i = 0; i < components && static_cast<std::size_t>(9 + 3 * i) <= length - 2;
                 ++i) {
                coding.sampling.push_back(segment[6 + 3 * i + 1]);
            }
        }
        at += 2 + length;
    }
    return coding;
}

std::string MakeMovie(const std::string& description) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    // The parser can return a pipeline and still set an error, so either sign counts as failure
    // and a half-built pipeline is released.
    if (pipeline == nullptr || error != nullptr) {
        std::string why = error != nullptr ? error->message : "cannot parse the pipeline";
        g_clear_error(&error);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return why;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waiting for end-of-stream matters for the file: the muxer completes its index only then.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    std::string why;
    if (message == nullptr) {
        why = "the pipeline did not end";
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        gst_message_parse_error(message, &error, nullptr);
        why = error->message;
        g_clear_error(&error);
    }
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return why;
}

std::string MakeTenMinuteMovie(const std::string& path) {
    // At 1/300 frames per second each picture lasts 300 seconds, so two make 600.
    return MakeMovie(
        "videotestsrc num-buffers=2 ! video/x-raw,width=64,height=48,framerate=1/300 ! jpegenc ! "
        "qtmux trak-timescale=1000 ! filesink location=" +
        path);
}

namespace {

std::mutex holdsMutex;
int holds = 0;
std::size_t threadsBefore = 0;

std::size_t ThreadsOfThisProcess() {
    // On an error the iterator equals the end iterator and the count is 0, which ends the wait in
    // the destructor at once.
    std::error_code ignored;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", ignored);
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

}  // namespace

StreamingThreadsHold::StreamingThreadsHold(bool active) : active_(active) {
    if (active_) {
        std::lock_guard lock(holdsMutex);
        // Only the first hold takes the baseline; threads already running then are not waited for
        // later.
        if (holds++ == 0) {
            threadsBefore = ThreadsOfThisProcess();
        }
    }
}

StreamingThreadsHold::~StreamingThreadsHold() {
    if (!active_) {
        return;
    }
    // Kept until the end of the destructor, so a new hold made meanwhile waits and takes its
    // baseline after the clean-up.
    std::lock_guard lock(holdsMutex);
    if (--holds > 0) {
        return;
    }
    // Threads that leave their pool end at once instead of waiting idle for more work.
    g_thread_pool_set_max_unused_threads(0);
    gst_task_cleanup_all();
    g_thread_pool_stop_unused_threads();
    // A stopped thread can stay listed for a moment, so this polls for up to 200 x 10 ms, two
    // seconds, and then goes on regardless.
    for (int wait = 0; wait < 200 && ThreadsOfThisProcess() > threadsBefore; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    g_thread_pool_set_max_unused_threads(2);  // GLib's own default
}

void CountingSink::SetFrame(platform::VideoFrame frame) {
    std::lock_guard lock(mutex_);
    ++count_;
    last_ = std::move(frame);
    changed_.notify_all();
}

int CountingSink::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

platform::VideoFrame CountingSink::Last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

// The count is a total since the sink was made. Take Count() before the action: with 3, this
// returns at the fourth picture, or at once if it has already come.
bool CountingSink::WaitBeyond(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return count_ > count; });
}

void FinishedRecording::DidFinishRecording(const std::string& path,
                                           const std::optional<platform::RecordingError>& told) {
    // A failed recording's file is left unread: a broken movie can stall the reader.
    MovieFacts facts;
    // Runs before the lock is taken, since discovery can last seconds. Wait's timeout has to cover
    // that time too.
    if (!told || told->finishedSuccessfully != false) {
        facts = DiscoverMovie(path);
    }
    std::lock_guard lock(mutex_);
    error = told;
    movie = facts;
    // Set after error and movie under the same lock, so both may be read once Wait has returned
    // true. It is never reset, and later waits return at once.
    finished_ = true;
    done_.notify_all();
}

bool FinishedRecording::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [&] { return finished_; });
}

}  // namespace velmora::testing
