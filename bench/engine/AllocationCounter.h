#pragma once

#include <cstddef>
#include <optional>

namespace velmora::bench {

// The number of operator new calls of the process so far; none in sanitizer builds,
// whose runtimes own the allocation functions. Any thread.
std::optional<std::size_t> AllocationCount();

}  // namespace velmora::bench
