#pragma once

#include <functional>

#include "assets/Canvas.h"

namespace velmora::assets {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

using Distance = std::function<float(float x, float y)>;
using Paint = std::function<Colour(float x, float y)>;

// Signed distances in pixels: negative inside, positive outside.
float RoundedBoxDistance(float x, float y, Rect box, float radius);
float CircleDistance(float x, float y, float cx, float cy, float radius);

Distance RoundedBox(Rect box, float radius);
Distance Circle(float cx, float cy, float radius);
// Corners in clockwise order as seen on screen (y grows downwards).
Distance Triangle(float ax, float ay, float bx, float by, float cx, float cy);
Paint Solid(Colour c);
// Top to bottom, from `top` to `bottom` over the rows of `box`.
Paint VerticalGradient(Rect box, Colour top, Colour bottom);

// Paints `paint` where `distance` is negative, inside `bounds`. The edge is anti-aliased over
// one pixel, or faded over `softness` pixels on each side for shadows and glows.
void Fill(Canvas& canvas, Rect bounds, const Distance& distance, const Paint& paint,
          float softness = 0.0f);

// Deterministic noise in 0..1 from integer coordinates and a seed.
float Hash(int x, int y, int seed);
// Smooth 1-D value noise along x, one independent curve per row and seed.
float RowNoise(float x, int row, int seed);

// Brushed aluminium: fine horizontal grain with slow variations, over the whole box.
void BrushedMetal(Canvas& canvas, Rect box, Colour base, int seed, float strength = 1.0f);

// A recessed or raised bevel along the inside of a rounded box: light from the top.
void Bevel(Canvas& canvas, Rect box, float radius, float width, bool raised, float strength);

// A countersunk cross-head screw centred at (cx, cy).
void Screw(Canvas& canvas, float cx, float cy, float radius, float angleDegrees);

}  // namespace velmora::assets
