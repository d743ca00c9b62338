#pragma once

namespace velmora::platform {

// The audio session: opens the audio output and the audio input for playing and
// recording at once, mixed with what other programs play. A failure is not reported;
// the session stays as the system had it. Main thread only.
class AudioSession {
  public:
    virtual ~AudioSession() = default;
    virtual void Activate() = 0;
};

// No audio devices: for tests and --headless.
class NullAudioSession final : public AudioSession {
  public:
    void Activate() override {}
};

}  // namespace velmora::platform
