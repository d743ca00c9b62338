#pragma once

#include <memory>

#include "platform/media/Media.h"

namespace velmora::platform {

// Takes everything and makes nothing: one camera and one microphone whose inputs a
// session takes, a preview that shows no picture, an output whose every recording fails
// at once and a player whose every movie fails at once. Both failures are told on the
// calling thread, before the call returns.
std::shared_ptr<MediaSystem> CreateNullMediaSystem();

}  // namespace velmora::platform
