#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    // Free bytes on the file system that holds the path; empty: statvfs(3).
    std::function<std::uint64_t(const std::string& path)> freeSpace;
};

// "auto", "test" or "none", as the settings spell them; anything else is automatic.
DeviceChoice DeviceChoiceFromSetting(const std::string& word);
// "none" or, for anything else, automatic.
SoundOutput SoundOutputFromSetting(const std::string& word);

// The media system on GStreamer. Initialises GStreamer on first use; safe to create more
// than one.
std::shared_ptr<MediaSystem> CreateGstMediaSystem(GstMediaOptions options,
                                                  std::shared_ptr<Log> log);

}  // namespace velmora::platform
