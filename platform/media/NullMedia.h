#pragma once

#include <memory>

#include "platform/media/Media.h"

namespace velmora::platform {

// A machine without camera, microphone or movie player: no devices, a session that takes
// no input, an output whose every recording fails at once and a player whose every movie
// fails at once. Both failures are told on the calling thread, before the call returns.
std::shared_ptr<MediaSystem> CreateNullMediaSystem();

}  // namespace velmora::platform
