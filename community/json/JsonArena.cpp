#include "community/json/JsonArena.h"

#include <cstdint>
#include <new>

namespace velmora {
namespace {

// The blocks of arenas gone on this thread, kept for the next ones: their pages are in
// place already, where fresh memory would fault each of them in again, and the pin lists
// come one after the other. At most 32 MB; given back when the thread ends.
constexpr std::size_t kMostSpareBlocks = (32u << 20) / JsonArena::kBlockBytes;

struct SpareBlocks {
    SpareBlocks() { blocks.reserve(kMostSpareBlocks); }
    ~SpareBlocks();

    std::vector<void*> blocks;
};
thread_local SpareBlocks spareBlocks;
// Set once the spare blocks are gone, for an arena that goes later as the thread ends.
thread_local bool spareBlocksGone = false;

SpareBlocks::~SpareBlocks() {
    for (void* block : blocks) {
        ::operator delete(block);
    }
    spareBlocksGone = true;
}

void* NewBlock() {
    if (spareBlocksGone || spareBlocks.blocks.empty()) {
        return ::operator new(JsonArena::kBlockBytes);
    }
    void* block = spareBlocks.blocks.back();
    spareBlocks.blocks.pop_back();
    return block;
}

void KeepBlock(void* block) {
    if (!spareBlocksGone && spareBlocks.blocks.size() < kMostSpareBlocks) {
        spareBlocks.blocks.push_back(block);  // within the reserved room
    } else {
        ::operator delete(block);
    }
}

}  // namespace

JsonArena::~JsonArena() {
    for (void* block : large_) {
        ::operator delete(block);
    }
    for (void* block : blocks_) {
        if (block != nullptr) {
            KeepBlock(block);
        }
    }
}

void* JsonArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment) {
    // A value larger than a quarter block gets a block of its own; the current one stays
    // open. The slot comes first, so that a block is never taken without a place to keep it.
    if (bytes + alignment > kBlockBytes / 4) {
        void*& own = large_.emplace_back(nullptr);
        own = ::operator new(bytes + alignment);
        const auto at = reinterpret_cast<std::uintptr_t>(own);
        return reinterpret_cast<void*>((at + alignment - 1) & ~(alignment - 1));
    }
    void*& block = blocks_.emplace_back(nullptr);
    block = NewBlock();
    next_ = static_cast<char*>(block);
    left_ = kBlockBytes;
    return Allocate(bytes, alignment);
}

}  // namespace velmora
