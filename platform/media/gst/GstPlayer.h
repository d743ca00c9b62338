#pragma once

#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/Media.h"
#include "platform/media/gst/GstCore.h"

namespace velmora::platform::gst {

// What the player's appsink and bus handler reach; shared with them, and registered
// with the media system so a volume change reaches every playing movie.
class PlayerCore {
  public:
    // playbin may be none when it could not be made: the core then only fails.
    explicit PlayerCore(GstElement* playbin) : playbin_(playbin) {}
    void SetVolume(float volume);
    void SetSink(std::shared_ptr<FrameSink> sink);
    void SetCallbacks(MoviePlayer::Callbacks callbacks);
    // Streaming thread.
    void DeliverFrame(VideoFrame frame);
    // Bus thread; at most one of the two is told, once.
    void End();
    void Fail(const MediaError& error);
    // Bus thread: the movie is ready to play, its first picture and sound at the sinks.
    void SetPrerolled() { prerolled_ = true; }
    bool Prerolled() const { return prerolled_; }
    // Main thread, from the player's destructor: nothing is told after it returns.
    void Detach();

  private:
    GstElement* const playbin_;
    std::mutex mutex_;
    std::shared_ptr<FrameSink> sink_;
    std::mutex callbackMutex_;  // held while a callback runs
    MoviePlayer::Callbacks callbacks_;
    bool told_ = false;
    std::atomic<bool> prerolled_{false};
};

// playbin into an appsink for the picture and a fake or real audio sink, at the
// application player volume.
class GstMoviePlayer final : public MoviePlayer {
  public:
    GstMoviePlayer(std::shared_ptr<MediaCore> core, const std::string& path);
    ~GstMoviePlayer() override;

    void SetVideoSink(std::shared_ptr<FrameSink> sink) override;
    void SetCallbacks(Callbacks callbacks) override;
    void SetLongestPlayback(double seconds) override { longestSeconds_ = seconds; }
    void Play() override;
    void Pause() override;

  private:
    const std::shared_ptr<MediaCore> core_;
    GstElement* playbin_ = nullptr;
    std::shared_ptr<PlayerCore> player_;
    GSource* watch_ = nullptr;
    double longestSeconds_ = 0;
    GSource* prerollTimer_ = nullptr;
    GSource* longestTimer_ = nullptr;
};

}  // namespace velmora::platform::gst
