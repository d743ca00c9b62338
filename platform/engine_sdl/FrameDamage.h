#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::platform {

// One texture copy of a frame, in output pixels.
struct DrawCommand {
    std::uint64_t key = 0;  // the sprite, text or button it draws
    int depth = 0;
    SDL_Texture* texture = nullptr;
    std::uint64_t upload = 0;  // the pixels the texture holds: every upload has its own number
    SDL_Rect source{};
    SDL_FRect destination{};
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    SDL_Color modulation{255, 255, 255, 255};  // colour and alpha
};

// True when the two draw the same pixels at the same place and in the same order.
bool LooksTheSame(const DrawCommand& a, const DrawCommand& b);

// The parts of the output that must be drawn again: a few whole-pixel rectangles inside
// the output, merged where they touch. Owns its scratch space, so a frame allocates
// nothing once the first ones are done.
class FrameDamage {
  public:
    // Nothing damaged, in an output of that size.
    void Reset(int outputWidth, int outputHeight);
    void AddAll();
    // Every pixel the area touches.
    void Add(const SDL_FRect& area);
    // The place of every command that appeared, went or changed from one frame's
    // commands to the next's; each frame's commands are in drawing order.
    void AddChanges(const std::vector<DrawCommand>& shown, const std::vector<DrawCommand>& next);

    const std::vector<SDL_Rect>& Rects() const { return rects_; }
    // Pixels in all, counted once each: the rectangles never overlap.
    long Area() const;

  private:
    void AddRect(SDL_Rect rect);

    SDL_Rect output_{};
    std::vector<SDL_Rect> rects_;
    std::vector<std::pair<std::uint64_t, std::size_t>> shownByKey_;
    std::vector<std::pair<std::uint64_t, std::size_t>> nextByKey_;
};

}  // namespace velmora::platform
