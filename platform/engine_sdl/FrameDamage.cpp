/*
 * Works out which parts of the output differ between two frames, so that the rest need not be
 * drawn again. Reset sets the output's bounds and must come first, since each rectangle is clipped
 * to them. AddChanges pairs the two frames' commands by key and passes the places that differ to
 * Add, which rounds them out to whole pixels; AddRect then merges them into a short list without
 * overlaps.
 */
#include "platform/engine_sdl/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace velmora::platform {
namespace {

// More separate rectangles than this cost more in draw calls than they save in pixels.
constexpr std::size_t kMostRects = 8;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Sorts indices instead of commands. Commands with equal keys fall back to their index, which
// keeps them in drawing order.
void SortByKey(const std::vector<DrawCommand>& commands,
               std::vector<std::pair<std::uint64_t, std::size_t>>& byKey) {
    byKey.clear();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        byKey.emplace_back(commands[i].key, i);
    }
    std::sort(byKey.begin(), byKey.end());
}

}  // namespace

// The key is not compared. The upload number is, because a texture can keep its pointer while its
// pixels change.
bool LooksTheSame(const DrawCommand& a, const DrawCommand& b) {
    return a.depth == b.depth && a.texture == b.texture && a.upload == b.upload &&
           SameRect(a.source, b.source) && SameRect(a.destination, b.destination) &&
           a.scaleMode == b.scaleMode && a.blendMode == b.blendMode &&
           a.modulation.r == b.modulation.r && a.modulation.g == b.modulation.g &&
           a.modulation.b == b.modulation.b && a.modulation.a == b.modulation.a;
}

void FrameDamage::Reset(int outputWidth, int outputHeight) {
    output_ = {0, 0, outputWidth, outputHeight};
    rects_.clear();
}

// An output without width or height leaves the list empty, as AddRect drops empty intersections.
void FrameDamage::AddAll() {
    rects_.clear();
    AddRect(output_);
}

long FrameDamage::Area() const {
    long area = 0;
    for (const SDL_Rect& rect : rects_) {
        // Widened before the multiplication, so the product is computed as long.
        area += static_cast<long>(rect.w) * rect.h;
    }
    return area;
}

void FrameDamage::Add(const SDL_FRect& area) {
    // A pixel more on every side, for filtering that reaches past the edge.
    const int left = static_cast<int>(std::floor(area.x)) - 1;
    // floor and ceil round outwards, also for negative positions, where a bare cast would round
    // towards zero. A y of 10.5 with height 4 gives top 9 and bottom 16, so 7 rows.
    const int top = static_cast<int>(std::floor(area.y)) - 1;
    const int right = static_cast<int>(std::ceil(area.x + area.w)) + 1;
    const int bottom = static_cast<int>(std::ceil(area.y + area.h)) + 1;
    AddRect({left, top, right - left, bottom - top});
}

void FrameDamage::AddRect(SDL_Rect rect) {
    if (SDL_IntersectRect(&rect, &output_, &rect) != SDL_TRUE) {
        return;
    }
    // Whatever the new one overlaps becomes part of it, until it overlaps nothing.
    for (auto it = rects_.begin(); it != rects_.end();) {
        if (SDL_HasIntersection(&*it, &rect) == SDL_TRUE) {
            SDL_UnionRect(&*it, &rect, &rect);
            rects_.erase(it);
            // The grown rectangle may now reach ones already passed over, so the search starts
            // again.
            it = rects_.begin();
        } else {
            ++it;
        }
    }
    rects_.push_back(rect);
    if (rects_.size() > kMostRects) {
        SDL_Rect all = rects_.front();
        for (const SDL_Rect& each : rects_) {
            SDL_UnionRect(&all, &each, &all);
        }
        // A ninth rectangle collapses the list into one box around them all, which may also cover
        // undamaged pixels.
        rects_.assign(1, all);
    }
}

// Walks both sorted lists together like a merge. If key 2 had three commands and now has two, the
// first two pairs are compared and the third old one counts as gone.
void FrameDamage::AddChanges(const std::vector<DrawCommand>& shown,
                             const std::vector<DrawCommand>& next) {
    SortByKey(shown, shownByKey_);
    SortByKey(next, nextByKey_);
    auto before = shownByKey_.begin();
    auto after = nextByKey_.begin();
    while (before != shownByKey_.end() || after != nextByKey_.end()) {
        if (after == nextByKey_.end() ||
            (before != shownByKey_.end() && before->first < after->first)) {
            Add(shown[(before++)->second].destination);
        } else if (before == shownByKey_.end() || after->first < before->first) {
            Add(next[(after++)->second].destination);
        } else {
            const DrawCommand& was = shown[(before++)->second];
            const DrawCommand& is = next[(after++)->second];
            if (!LooksTheSame(was, is)) {
                // Both places are needed: the old one to uncover what lay beneath, the new one to
                // show the command.
                Add(was.destination);
                Add(is.destination);
            }
        }
    }
}

}  // namespace velmora::platform
