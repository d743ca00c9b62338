#include "community/json/JsonArena.h"

#include <cstdint>
#include <new>

namespace velmora {

JsonArena::~JsonArena() {
    for (void* block : blocks_) {
        ::operator delete(block);
    }
}

void* JsonArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    const auto skip =
        static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1));
    if (next_ == nullptr || skip + bytes > left_) {
        // A value larger than a block gets a block of its own; the current one stays open.
        if (bytes + alignment > kBlockBytes / 4) {
            blocks_.reserve(blocks_.size() + 1);
            void* own = ::operator new(bytes + alignment);
            blocks_.push_back(own);
            const auto at = reinterpret_cast<std::uintptr_t>(own);
            return reinterpret_cast<void*>((at + alignment - 1) & ~(alignment - 1));
        }
        blocks_.reserve(blocks_.size() + 1);
        next_ = static_cast<char*>(::operator new(kBlockBytes));
        blocks_.push_back(next_);
        left_ = kBlockBytes;
        return do_allocate(bytes, alignment);
    }
    void* at = next_ + skip;
    next_ += skip + bytes;
    left_ -= skip + bytes;
    return at;
}

}  // namespace velmora
