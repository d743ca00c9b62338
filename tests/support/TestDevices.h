#pragma once

#include "platform/media/gst/GstMedia.h"

namespace velmora::testing {

// GStreamer's media system over the test camera and microphone (or the devices chosen),
// its players' sound going nowhere.
inline platform::GstMediaOptions TestDevices(
    platform::DeviceChoice camera = platform::DeviceChoice::test,
    platform::DeviceChoice microphone = platform::DeviceChoice::test) {
    platform::GstMediaOptions options;
    options.camera = camera;
    options.microphone = microphone;
    options.soundOutput = platform::SoundOutput::none;
    return options;
}

}  // namespace velmora::testing
