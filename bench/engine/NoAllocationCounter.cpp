/*
 * Supplies an AllocationCount that counts nothing and returns an empty optional.
 */
#include "bench/engine/AllocationCounter.h"

namespace velmora::bench {

std::optional<std::size_t> AllocationCount() {
    return std::nullopt;
}

}  // namespace velmora::bench
