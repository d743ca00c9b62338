/*
 * Counts the bytes held on the heap and their peak by replacing the global operator new and delete
 * and offering counted C-style allocation beside them. Both routes pass through the same two
 * helpers and share the same atomic counters. A measurement starts the counting, runs the code,
 * stops, and then reads the peak, which stays until the next start.
 */
#include "bench/community/LiveBytes.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Replaces the global allocation functions of the benchmark program. In a file of its own
// so that no caller sees malloc behind operator new.
namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Adds the block's usable size, which can exceed the size asked for; Uncount reads the same figure
// back, so no size has to be stored with the block.
void* Counted(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed)) {
        const std::size_t now = live += malloc_usable_size(block);
        std::size_t most = peak.load();
        // A failed exchange loads the current peak into most, so the loop ends once the peak is
        // stored or another thread has set one at least as high.
        while (now > most && !peak.compare_exchange_weak(most, now)) {
        }
    }
    return block;
}

void Uncount(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed)) {
        live -= malloc_usable_size(block);
    }
}

}  // namespace

namespace velmora::bench {

std::size_t PeakBytes() {
    return peak.load();
}

void StartCounting() {
    // Both counters are cleared before counting is switched on, so nothing from an earlier
    // measurement remains.
    live = 0;
    peak = 0;
    counting = true;
}

void StopCounting() {
    counting = false;
}

void* CountedMalloc(std::size_t size) {
    return Counted(std::malloc(size));
}

void* CountedRealloc(void* block, std::size_t size) {
    // Done before the call, because realloc may release the old block and its size could then no
    // longer be read.
    Uncount(block);
    return Counted(std::realloc(block, size));
}

void CountedFree(void* block) {
    Uncount(block);
    std::free(block);
}

}  // namespace velmora::bench

namespace {

// Alignments up to the default, including the 0 passed by the plain forms, go to malloc. Larger
// ones need a size that is a multiple of the alignment: 100 bytes at 64 become 128. A size of 0
// becomes 1, as operator new must return a real block.
void* Allocate(std::size_t size, std::size_t alignment) {
    size = std::max<std::size_t>(size, 1);
    void* block =
        alignment <= alignof(std::max_align_t)
            ? std::malloc(size)
            : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return Counted(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
// All the delete forms can share one release, since blocks from malloc and aligned_alloc both go
// back through free.
void operator delete(void* block) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete[](void* block) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    velmora::bench::CountedFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    velmora::bench::CountedFree(block);
}
