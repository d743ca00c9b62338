#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::assets {

// Straight (not premultiplied) colour, each channel 0..1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Rgb(int r, int g, int b, float a = 1.0f);
Colour Mix(Colour from, Colour to, float t);
Colour Scaled(Colour c, float factor);  // brighter above 1, darker below; alpha kept
Colour WithAlpha(Colour c, float a);

// A floating-point RGBA picture. Drawing is "source over" with a coverage in 0..1, so
// shapes given by a signed distance get anti-aliased edges for free.
class Canvas {
  public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void Set(int x, int y, Colour c) { pixels_[static_cast<size_t>(y) * width_ + x] = c; }
    void Blend(int x, int y, Colour c, float coverage);

    // Copies another canvas over this one at (x, y), source over.
    void Draw(const Canvas& source, int x, int y, float opacity = 1.0f);
    // Multiplies the alpha of every pixel by mask's alpha at the same place (same size).
    void MaskWith(const Canvas& mask);

    // Eight bits a channel, rounded; the same picture always gives the same bytes.
    std::vector<uint8_t> Rgba8() const;
    // Writes a PNG; false (with the reason on stderr) when the file cannot be written.
    bool SavePng(const std::string& path) const;

  private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

}  // namespace velmora::assets
