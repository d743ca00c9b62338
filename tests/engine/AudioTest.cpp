/*
 * Plays a short sound through the engine and real SDL audio, once and as a loop, and counts the
 * instances still playing. The single one must end by itself, while the loop goes on until it is
 * stopped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/engine_sdl/SdlAudio.h"
#include "tests/support/Fixtures.h"

namespace velmora::testing {
namespace {

// SDL's dummy driver consumes sound at the real rate without any hardware.
TEST(SdlAudio, InstancesPlayToTheirEndAndStopEndsLoops) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir bundle;
    TempDir data;
    auto log = std::make_shared<platform::CapturedLog>();
    auto audio = platform::SdlAudio::Open(log);
    // Open returns a general audio pointer, so the cast proves that the SDL implementation was
    // obtained.
    ASSERT_NE(dynamic_cast<platform::SdlAudio*>(audio.get()), nullptr) << log->Lines().size();
    platform::Engine e({bundle.Path().string(), data / "write", log, nullptr, audio});
    WriteWave(bundle / "click.wav", 50);
    const int click = e.LoadSound("click.wav");
    // The last argument is the loop flag: 0 plays once, 1 repeats.
    e.PlaySound(click, 80, 0);
    e.PlaySound(click, 80, 1);
    EXPECT_EQ(e.GetSoundInstances(click), 2);
    // Waits at most 200 times 10 ms, 2 seconds, and goes on as soon as one instance has ended.
    for (int i = 0; i < 200 && e.GetSoundInstances(click) > 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(e.GetSoundInstances(click), 1);  // the loop goes on
    e.StopSound(click);
    EXPECT_EQ(e.GetSoundInstances(click), 0);
}

}  // namespace
}  // namespace velmora::testing
