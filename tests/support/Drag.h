#pragma once

#include "platform/views/ViewTree.h"

namespace velmora::testing {

// A finger put down at from, moved half-way and on to to, and lifted there.
inline void Drag(platform::ViewTree& views, platform::Point from, platform::Point to) {
    views.Touch(platform::TouchPhase::Began, from);
    views.Touch(platform::TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    views.Touch(platform::TouchPhase::Moved, to);
    views.Touch(platform::TouchPhase::Ended, to);
}

}  // namespace velmora::testing
