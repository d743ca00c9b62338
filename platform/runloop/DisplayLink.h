#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::platform {

// A timer that fires its target once every frameInterval display refreshes, from when it
// is created until it is invalidated. Main thread only.
class DisplayLink {
  public:
    virtual ~DisplayLink() = default;
    // Stops it for good; the target is never called again.
    virtual void Invalidate() = 0;
};

// The display's refreshes. Main thread only.
class Display {
  public:
    virtual ~Display() = default;
    virtual std::shared_ptr<DisplayLink> CreateDisplayLink(std::function<void()> target,
                                                           int frameInterval) = 0;
};

// A display whose refreshes the owner announces: the program's main loop once per vsync
// or timer tick, the test harness once per driven frame.
class RefreshedDisplay final : public Display {
  public:
    std::shared_ptr<DisplayLink> CreateDisplayLink(std::function<void()> target,
                                                   int frameInterval) override;

    // One display refresh: fires every link that is due, in the order they were made.
    // A link made by a target first fires at the next refresh; one invalidated stops at once.
    void Refresh();

    // Links not yet invalidated.
    std::size_t LiveLinks() const;
    std::uint64_t LinksCreated() const { return linksCreated_; }

  private:
    class Link;
    std::vector<std::shared_ptr<Link>> links_;
    std::uint64_t linksCreated_ = 0;
};

}  // namespace velmora::platform
