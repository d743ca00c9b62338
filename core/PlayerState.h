#pragma once

#include <atomic>
#include <string_view>

namespace velmora {

// The video state, one of three words. Written on the main thread, read by the polling
// thread: held as an atomic so a reader always sees a whole word.
enum class PlayerWord { fermo, parlo, sento };

constexpr std::string_view PlayerWordText(PlayerWord word) {
    switch (word) {
        case PlayerWord::parlo:
            return "parlo";
        case PlayerWord::sento:
            return "sento";
        case PlayerWord::fermo:
            break;
    }
    return "fermo";
}

class PlayerStateCell {
  public:
    explicit PlayerStateCell(PlayerWord initial) : word_(initial) {}
    PlayerWord Get() const { return word_.load(); }
    void Set(PlayerWord word) { word_.store(word); }
    bool Is(PlayerWord word) const { return Get() == word; }
    std::string_view Text() const { return PlayerWordText(Get()); }

  private:
    std::atomic<PlayerWord> word_;
};

}  // namespace velmora
