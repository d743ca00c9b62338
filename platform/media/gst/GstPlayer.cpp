/*
 * Plays one movie file through playbin, handing its pictures to a frame sink and its end or
 * failure to callbacks. Pictures arrive on a streaming thread, while messages and timers run on
 * the bus thread; both reach the player through a shared PlayerCore, which outlives the player
 * object if one of them still holds it. Whichever of end, error or timeout comes first is told,
 * and the later ones are dropped. The destructor silences the core before it takes the pipeline
 * down.
 */
#include "platform/media/gst/GstPlayer.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velmora::platform::gst {
namespace {

// The data is a shared_ptr on the heap, made for the sink in the player's constructor and deleted
// by the sink's destroy notification, so the core lives as long as the sink may call this. A null
// sample means the sink has ended or stopped.
GstFlowReturn OnPlayerSample(GstAppSink* sink, gpointer data) {
    auto& player = **static_cast<std::shared_ptr<PlayerCore>*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (sample == nullptr) {
        return GST_FLOW_EOS;
    }
    player.DeliverFrame(FrameFromSample(sample));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void OnSoundPlayed(GstElement*, GstBuffer*, GstPad*, gpointer data) {
    (*static_cast<const std::function<void()>*>(data))();
}

// The media core outlives the sink: the player holds both and stops the sink first.
GstElement* MakeAudioSink(const MediaCore& core) {
    if (core.options.soundOutput == SoundOutput::automatic) {
        return gst_element_factory_make("autoaudiosink", nullptr);
    }
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) {
        // Without sync the fake sink would swallow sound as fast as it is decoded; with it,
        // buffers are paced by the clock as on a real output.
        g_object_set(sink, "sync", TRUE, nullptr);
        if (core.options.soundPlayed) {
            // The fake sink emits "handoff" only when this is switched on. The connected pointer
            // leads into the core's options, so the core has to outlive the sink.
            g_object_set(sink, "signal-handoffs", TRUE, nullptr);
            g_signal_connect(sink, "handoff", G_CALLBACK(OnSoundPlayed),
                             const_cast<std::function<void()>*>(&core.options.soundPlayed));
        }
    }
    return sink;
}

}  // namespace

void PlayerCore::SetVolume(float volume) {
    if (playbin_ == nullptr) {
        return;
    }
    g_object_set(playbin_, "volume", static_cast<gdouble>(volume), nullptr);
}

void PlayerCore::SetSink(std::shared_ptr<FrameSink> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void PlayerCore::SetCallbacks(MoviePlayer::Callbacks callbacks) {
    std::lock_guard lock(callbackMutex_);
    callbacks_ = std::move(callbacks);
}

// The sink is copied under the lock and called outside it, so a slow SetFrame does not hold up
// SetSink. A picture already on its way may thus still reach the previous sink. Width 0 marks a
// sample that could not be read.
void PlayerCore::DeliverFrame(VideoFrame frame) {
    std::shared_ptr<FrameSink> sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (sink && frame.width > 0) {
        sink->SetFrame(std::move(frame));
    }
}

// The callback runs with callbackMutex_ held, so it must not set callbacks or destroy the player
// on this thread: both take the same non-recursive mutex. Without an onEnd nothing is marked as
// told, and a later failure can still be reported.
void PlayerCore::End() {
    std::lock_guard lock(callbackMutex_);
    if (!told_ && callbacks_.onEnd) {
        told_ = true;
        callbacks_.onEnd();
    }
}

void PlayerCore::Fail(const MediaError& error) {
    std::lock_guard lock(callbackMutex_);
    if (!told_ && callbacks_.onFailure) {
        told_ = true;
        callbacks_.onFailure(error);
    }
}

// Taking callbackMutex_ waits for a callback that is running right now. Setting told_ as well as
// clearing the callbacks keeps a late message or timer quiet.
void PlayerCore::Detach() {
    {
        std::lock_guard lock(callbackMutex_);
        callbacks_ = {};
        told_ = true;
    }
    SetSink(nullptr);
}

GstMoviePlayer::GstMoviePlayer(std::shared_ptr<MediaCore> core, const std::string& path)
    : core_(std::move(core)) {
    playbin_ = gst_element_factory_make("playbin", nullptr);
    // A core without a playbin, so that player_ is never null and the other methods work even if
    // the elements below are missing; Play then reports the failure.
    player_ = std::make_shared<PlayerCore>(nullptr);
    GstElement* videoSink = gst_element_factory_make("appsink", nullptr);
    GstElement* audioSink = MakeAudioSink(*core_);
    if (playbin_ == nullptr || videoSink == nullptr || audioSink == nullptr) {
        core_->Write("gst_element_factory_make", "playbin, appsink or the audio sink is missing");
        // Elements that were made still have floating references and no owner, so each is sunk and
        // dropped here.
        for (GstElement* element : {playbin_, videoSink, audioSink}) {
            if (element != nullptr) {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        playbin_ = nullptr;
        return;
    }
    // Turns the floating reference into the player's own, which the destructor gives back.
    gst_object_ref_sink(playbin_);
    player_ = std::make_shared<PlayerCore>(playbin_);
    // FrameFromSample copies four bytes a pixel from a single plane, so playbin has to convert
    // every picture to RGBA.
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
    g_object_set(videoSink, "caps", caps, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnPlayerSample;
    gst_app_sink_set_callbacks(
        GST_APP_SINK(videoSink), &callbacks, new std::shared_ptr<PlayerCore>(player_),
        [](gpointer data) { delete static_cast<std::shared_ptr<PlayerCore>*>(data); });
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (uri == nullptr) {
        core_->Write("gst_filename_to_uri", error != nullptr ? error->message : path);
        g_clear_error(&error);
    }
    // playbin takes over the floating references of both sinks, so they are not released here. A
    // path that gives no URI is replaced by a placeholder, which leaves the failure to show when
    // the movie is played.
    g_object_set(playbin_, "uri", uri != nullptr ? uri : "file:///nonexistent", "video-sink",
                 videoSink, "audio-sink", audioSink, nullptr);
    g_free(uri);
    {
        // Reading the volume and joining the list under one lock means no change made by
        // SetPlayerVolume can fall between the two. Expired players are swept out here, which
        // keeps the list from growing with each movie.
        std::lock_guard lock(core_->volumeMutex);
        player_->SetVolume(core_->volume);
        auto& players = core_->players;
        std::erase_if(players, [](const auto& weak) { return weak.expired(); });
        players.push_back(player_);
    }
    std::weak_ptr<PlayerCore> weak = player_;
    std::shared_ptr<MediaCore> shared = core_;
    // The weak pointer keeps the handler from prolonging the player core's life, and the watch
    // removes itself once that core is gone. The media core is held strongly, for its log.
    watch_ = core_->bus.Watch(playbin_, [weak, shared](GstMessage* message) {
        auto player = weak.lock();
        if (!player) {
            return false;
        }
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_STATE_CHANGED: {
                GstState state = GST_STATE_NULL;
                gst_message_parse_state_changed(message, nullptr, &state, nullptr);
                // The elements inside playbin post their state changes on the same bus; only the
                // pipeline's own count. READY is below PAUSED and is ignored, while PAUSED is
                // reached once the sinks have their first data.
                if (GST_IS_PIPELINE(GST_MESSAGE_SRC(message)) && state >= GST_STATE_PAUSED) {
                    player->SetPrerolled();
                }
                return true;
            }
            case GST_MESSAGE_EOS:
                player->End();
                return false;
            case GST_MESSAGE_ERROR:
                player->Fail({shared->WriteError("movie player", message)});
                return false;
            default:
                return true;
        }
    });
}

// The order matters: the core is silenced first, then timers and watch are removed, and only then
// does the pipeline stop, which ends its streaming threads before the last reference goes. Timers
// are still null if Play was never called.
GstMoviePlayer::~GstMoviePlayer() {
    player_->Detach();
    BusThread::Unwatch(prerollTimer_);
    BusThread::Unwatch(longestTimer_);
    if (playbin_ == nullptr) {
        return;
    }
    BusThread::Unwatch(watch_);
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_object_unref(playbin_);
}

void GstMoviePlayer::SetVideoSink(std::shared_ptr<FrameSink> sink) {
    player_->SetSink(std::move(sink));
}

void GstMoviePlayer::SetCallbacks(Callbacks callbacks) {
    player_->SetCallbacks(std::move(callbacks));
}

void GstMoviePlayer::Play() {
    if (playbin_ == nullptr ||
        gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        core_->Write("gst_element_set_state", "the movie player does not start");
        // Handed to the bus thread, so the failure callback does not run inside Play, on the
        // caller's stack. The task holds the core strongly, and a Detach before it runs makes Fail
        // do nothing.
        core_->bus.Invoke(
            [player = player_] { player->Fail({"the movie player does not start"}); });
        return;
    }
    auto after = [](double seconds) {
        return std::chrono::milliseconds(std::llround(seconds * 1000));
    };
    std::weak_ptr<PlayerCore> weak = player_;
    // Broken bytes can leave playbin waiting for ever without an error or an end.
    BusThread::Unwatch(prerollTimer_);
    // The flag stays set once the movie has been ready, so on a later Play this timer finds it and
    // does nothing.
    prerollTimer_ = core_->bus.After(after(core_->options.prerollSeconds), [weak, core = core_] {
        auto player = weak.lock();
        if (player && !player->Prerolled()) {
            core->Write("movie player", "the movie is not ready to play");
            player->Fail({"the movie is not ready to play"});
        }
    });
    BusThread::Unwatch(longestTimer_);
    // Cleared because the branch below may not set it again; otherwise the next Unwatch would
    // release the same source twice.
    longestTimer_ = nullptr;
    // Zero means no limit. The time counts from this call, not from the first picture: 2.5 seconds
    // fires after 2500 ms. It reports a normal end, and the real end of the stream is then no
    // longer told.
    if (longestSeconds_ > 0) {
        longestTimer_ = core_->bus.After(after(longestSeconds_), [weak] {
            if (auto player = weak.lock()) {
                player->End();
            }
        });
    }
}

void GstMoviePlayer::Pause() {
    if (playbin_ != nullptr) {
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
    }
}

}  // namespace velmora::platform::gst
