#pragma once

namespace velmora::platform {
class Engine;
}

namespace velmora {

// The create-or-update steps shared by sprites and touch buttons: with no existing
// sprite (-1) a new one is made from the image, otherwise the existing one is given the
// image; then position, depth, visibility and size, in this order. Returns the sprite.
int PlaceSprite(platform::Engine& engine, int existing, int image, float x, float y, float width,
                float height, int depth, int visible);

}  // namespace velmora
