#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace velmora {

// A first-in first-out list of texts with its own lock, held only to append, to take
// the first text out or to read the length. Safe on any thread; threads that outlive
// a context hold it by shared_ptr.
class SharedQueue {
  public:
    void Append(std::string text) {
        std::lock_guard lock(mutex_);
        texts_.push_back(std::move(text));
    }

    std::optional<std::string> TakeFirst() {
        std::lock_guard lock(mutex_);
        if (texts_.empty()) {
            return std::nullopt;
        }
        std::string first = std::move(texts_.front());
        texts_.pop_front();
        return first;
    }

    std::size_t Length() const {
        std::lock_guard lock(mutex_);
        return texts_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> texts_;
};

}  // namespace velmora
