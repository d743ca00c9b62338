#pragma once

#include <cstddef>

namespace velmora::bench {

// The number of operator new calls of the process so far. Any thread.
std::size_t AllocationCount();

}  // namespace velmora::bench
