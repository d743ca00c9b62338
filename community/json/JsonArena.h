#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace velmora {

// The memory of one parsed tree: blocks of a fixed size, taken as needed and all given back
// at once when the arena goes; single values are never given back and carry nothing but
// their own bytes. The thread that releases an arena keeps its blocks, up to a bound, for
// the next arenas it fills. One thread at a time.
class JsonArena final : public std::pmr::memory_resource {
  public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    JsonArena() = default;
    ~JsonArena() override;
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    // allocate without the virtual call, for the nodes of a tree.
    void* Allocate(std::size_t bytes, std::size_t alignment) {
        const auto skip =
            static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1));
        if (next_ == nullptr || skip + bytes > left_) {
            return AllocateInNewBlock(bytes, alignment);
        }
        void* at = next_ + skip;
        next_ += skip + bytes;
        left_ -= skip + bytes;
        return at;
    }

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        return Allocate(bytes, alignment);
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
    void* AllocateInNewBlock(std::size_t bytes, std::size_t alignment);

    std::vector<void*> blocks_;  // of kBlockBytes
    std::vector<void*> large_;   // each holding one large value
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace velmora
