#include "community/json/JsonArena.h"

#include <cstdint>
#include <new>

namespace velmora {

JsonArena::~JsonArena() {
    for (void* block : blocks_) {
        ::operator delete(block);
    }
}

void* JsonArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment) {
    // The slot comes first, so that a block is never taken without a place to keep it.
    void*& block = blocks_.emplace_back(nullptr);
    // A value larger than a quarter block gets a block of its own; the current one stays open.
    if (bytes + alignment > kBlockBytes / 4) {
        block = ::operator new(bytes + alignment);
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        return reinterpret_cast<void*>((at + alignment - 1) & ~(alignment - 1));
    }
    block = ::operator new(kBlockBytes);
    next_ = static_cast<char*>(block);
    left_ = kBlockBytes;
    return Allocate(bytes, alignment);
}

}  // namespace velmora
