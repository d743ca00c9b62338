#pragma once

#include <memory>
#include <string_view>

#include "platform/types/Geometry.h"
#include "platform/types/VideoFrame.h"

namespace velmora::platform {

enum class TextAlign { Left, Centre };
enum class VerticalAlign { Top, Middle };

// What a view draws with. Rectangles are in main-view points; the implementation turns
// them into pixels. Main thread only, during a paint of the view tree.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual void FillRect(Rect rect, Colour colour, float cornerRadius) = 0;
    virtual void StrokeRect(Rect rect, Colour colour, float lineWidth, float cornerRadius) = 0;
    // Lines break at "\n"; a "\r" is not drawn. Text that does not fit is clipped to box.
    // fontFamily: a CSS family list (FontFiles); empty for the system font.
    virtual void DrawText(Rect box, std::string_view utf8, float fontSize, Colour colour,
                          TextAlign align, VerticalAlign verticalAlign,
                          std::string_view fontFamily) = 0;
    // Stretches the frame over rect, aspect not kept. owner names the view that shows it,
    // so an implementation can keep one texture per view and upload only new frames.
    virtual void DrawVideoFrame(Rect rect, const void* owner,
                                const std::shared_ptr<const VideoFrame>& frame) = 0;
    // A still picture stretched over rect with its corners rounded; owner as above (the
    // picture itself, when many views show one picture).
    virtual void DrawImage(Rect rect, const void* owner,
                           const std::shared_ptr<const VideoFrame>& image, float cornerRadius) = 0;
    // Until the matching PopClip, nothing is drawn outside rect (within any outer clip).
    virtual void PushClip(Rect rect) = 0;
    virtual void PopClip() = 0;
};

}  // namespace velmora::platform
