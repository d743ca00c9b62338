#pragma once

#include <cstddef>

namespace velmora::bench {

// The most bytes the program held at once, through operator new and the counted C
// allocations, between StartCounting and StopCounting. Counting is off otherwise, so that
// it does not slow the timed runs. One thread at a time.
void StartCounting();
void StopCounting();
std::size_t PeakBytes();

// malloc, realloc and free, counted like operator new; for libraries that take an allocator.
void* CountedMalloc(std::size_t size);
void* CountedRealloc(void* block, std::size_t size);
void CountedFree(void* block);

}  // namespace velmora::bench
