/*
 * Passes announced display refreshes on to the registered links, each of which counts them and
 * calls its target at its own interval. Invalidating only clears a flag; the link leaves the list
 * at the next Refresh.
 */
#include "platform/runloop/DisplayLink.h"

#include <algorithm>

namespace velmora::platform {

class RefreshedDisplay::Link final : public DisplayLink {
  public:
    // An interval of zero or less is raised to 1, which fires on each refresh.
    Link(std::function<void()> target, int frameInterval)
        : target_(std::move(target)), frameInterval_(std::max(frameInterval, 1)) {}

    void Invalidate() override { valid_ = false; }
    bool Valid() const { return valid_; }

    // With an interval of 3, two calls only count and the third resets the count and fires.
    void Refresh() {
        if (!valid_ || ++refreshes_ < frameInterval_) {
            return;
        }
        refreshes_ = 0;
        target_();
    }

  private:
    std::function<void()> target_;
    int frameInterval_;
    int refreshes_ = 0;
    bool valid_ = true;
};

std::shared_ptr<DisplayLink> RefreshedDisplay::CreateDisplayLink(std::function<void()> target,
                                                                 int frameInterval) {
    auto link = std::make_shared<Link>(std::move(target), frameInterval);
    links_.push_back(link);
    ++linksCreated_;
    return link;
}

void RefreshedDisplay::Refresh() {
    std::erase_if(links_, [](const auto& link) { return !link->Valid(); });
    // A copy: a target may make or drop links while it runs.
    auto due = links_;
    // Each link checks its own flag again, so one invalidated by an earlier target in this pass
    // stays silent.
    for (const auto& link : due) {
        link->Refresh();
    }
}

std::size_t RefreshedDisplay::LiveLinks() const {
    return static_cast<std::size_t>(std::count_if(links_.begin(), links_.end(),
                                                  [](const auto& link) { return link->Valid(); }));
}

}  // namespace velmora::platform
