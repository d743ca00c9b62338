#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/media/Media.h"

namespace velmora::platform {

// Which capture devices the media system offers for one kind: the platform's own
// (device monitor), the built-in test devices, none at all, or test devices whose inputs
// cannot be created (as a busy or vanished device).
enum class DeviceChoice { automatic, test, none, failing };

// Where players send their sound: the default output, or nowhere (a clocked fake sink).
enum class SoundOutput { automatic, none };

struct GstMediaOptions {
    DeviceChoice camera = DeviceChoice::automatic;
    DeviceChoice microphone = DeviceChoice::automatic;
    SoundOutput soundOutput = SoundOutput::automatic;
    // How many of the two test cameras are offered (test and failing devices).
    int testCameras = 2;
    // Ids of test devices whose inputs cannot be created, as of a camera another program
    // holds.
    std::vector<std::string> busyTestDevices;
    // A player that is not ready to play (prerolled) this long after Play fails.
    double prerollSeconds = 5;
    // Free bytes on the file system that holds the path; empty: statvfs(3).
    std::function<std::uint64_t(const std::string& path)> freeSpace;
    // With sound output none: told, on a streaming thread, of each buffer of sound that a
    // player plays into its fake sink.
    std::function<void()> soundPlayed;
};

// The options the settings camera, microphone and sound output spell: "test" and "none"
// choose those, anything else the machine's own.
GstMediaOptions MediaOptionsFromSettings(const std::string& camera, const std::string& microphone,
                                         const std::string& soundOutput);

// The media system on GStreamer. Initialises GStreamer on first use; safe to create more
// than one.
std::shared_ptr<MediaSystem> CreateGstMediaSystem(GstMediaOptions options,
                                                  std::shared_ptr<Log> log);

}  // namespace velmora::platform
