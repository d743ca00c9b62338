#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace velmora {

// The memory of one parsed tree: blocks of a fixed size, taken from the heap as needed and
// all given back at once when the arena goes; single values are never given back. The
// blocks stay below the size the C library serves from fresh mappings, so trees read one
// after the other reuse the same memory. One thread at a time.
class JsonArena final : public std::pmr::memory_resource {
  public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    JsonArena() = default;
    ~JsonArena() override;
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::vector<void*> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace velmora
