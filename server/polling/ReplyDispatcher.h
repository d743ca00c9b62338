#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/AppContext.h"

namespace velmora {

// Acts on the pushed records that the polling thread hands to the main thread.
// Constructed, used and destroyed on the main thread.
class ReplyDispatcher {
  public:
    // showLastTalker shows AppState's talker on the box; main thread.
    ReplyDispatcher(AppContext& context, std::function<void()> showLastTalker);
    ReplyDispatcher(const ReplyDispatcher&) = delete;
    ReplyDispatcher& operator=(const ReplyDispatcher&) = delete;

    // One record: an incoming video message, the user count with the map list, or the
    // chat lines, which reach AggiornaChat in a later turn of the run loop. Anything
    // else, or a record with too few pieces, is dropped.
    void EseguiCallBacks(const std::string& record);

  private:
    AppContext& context_;
    const std::function<void()> showLastTalker_;
    // Chat hand-overs still queued when the dispatcher is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmora
