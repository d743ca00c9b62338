#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/views/Canvas.h"
#include "platform/views/web/TypeFaces.h"

namespace velmora::platform {

// A canvas on a picture in memory (straight alpha), one unit a pixel: what a web page is
// drawn on before the view shows it. Everything drawn is clipped to the innermost clip
// pushed. Main thread only.
class PixelCanvas final : public Canvas {
  public:
    // Makes the picture that size and clear, and draws on it while the canvas lives.
    PixelCanvas(VideoFrame& picture, int width, int height, TypeFaces& faces);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Sets the text with its first pen position at x on the baseline.
    void DrawGlyphs(TypeFace& face, std::string_view utf8, int x, int baseline, Colour colour);
    // Makes clear what lies outside the picture's outline with these rounded corners.
    void CutCorners(float radius);

    void FillRect(Rect rect, Colour colour, float cornerRadius) override;
    void StrokeRect(Rect rect, Colour colour, float lineWidth, float cornerRadius) override;
    void DrawText(Rect box, std::string_view utf8, float fontSize, Colour colour, TextAlign align,
                  VerticalAlign verticalAlign, std::string_view fontFamily) override;
    void DrawVideoFrame(Rect rect, const void* owner,
                        const std::shared_ptr<const VideoFrame>& frame) override;
    void DrawImage(Rect rect, const void* owner, const std::shared_ptr<const VideoFrame>& image,
                   float cornerRadius) override;
    void PushClip(Rect rect) override;
    void PopClip() override;

  private:
    struct Bounds {
        int left = 0;
        int top = 0;
        int right = 0;  // exclusive
        int bottom = 0;
        bool Empty() const { return left >= right || top >= bottom; }
    };

    Bounds Clipped(Rect rect) const;
    // Source-over of the colour at coverage 0..255.
    void Blend(int x, int y, Colour colour, int coverage);
    void FillRounded(Rect rect, Colour colour, float radius, Rect hole, float holeRadius);
    // Stretched over rect, sampled at the nearest pixel.
    void DrawPicture(Rect rect, const VideoFrame& picture, float cornerRadius);

    int width_;
    int height_;
    TypeFaces& faces_;
    std::uint8_t* pixels_;  // the picture's RGBA rows
    std::vector<Bounds> clips_;
};

}  // namespace velmora::platform
