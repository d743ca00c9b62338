#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/views/Canvas.h"
#include "platform/views/FontFiles.h"
#include "platform/views/TextMetrics.h"
#include "platform/views/ViewTree.h"

namespace velmora::platform {

class Log;

// Draws the native views over whatever the renderer holds (the engine's scene), with
// text set in TrueType fonts. Keeps a texture per picture owner and per text it drew
// last time; what a paint does not draw again is released. Main thread only.
class SdlViewsPainter final : public Canvas, public TextMetrics {
  public:
    // A font file that cannot be opened draws no text (logged once).
    SdlViewsPainter(SDL_Renderer* renderer, float pixelsPerPoint, FontFiles fonts, Log& log);
    ~SdlViewsPainter() override;
    SdlViewsPainter(const SdlViewsPainter&) = delete;
    SdlViewsPainter& operator=(const SdlViewsPainter&) = delete;

    // Leaves the renderer's viewport, scale, clip and blend mode as it found them.
    void Paint(const ViewTree& views);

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

    // In the system font, as DrawText sets it; the estimate when the font cannot open.
    float LineWidth(std::string_view utf8, float fontSize) override;
    float LineHeight(float fontSize) override;

  private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool used = false;
    };
    struct Picture : Cached {
        std::shared_ptr<const VideoFrame> shown;
        SDL_Rect inked{};  // the part of it that is not fully clear
    };
    using FontKey = std::pair<std::string, int>;  // file, pixel size
    using TextKey = std::tuple<std::string, std::string, int, std::uint32_t>;

    TTF_Font* Font(const std::string& file, int pixelSize);
    TTF_Font* SystemFont(float fontSize);
    // The file that draws a family, worked out once.
    const std::string& FamilyFile(std::string_view family);
    int PixelSize(float fontSize) const;
    const Cached* TextTexture(const std::string& line, const std::string& file, int pixelSize,
                              Colour colour);
    SDL_FRect ToPixels(Rect rect) const;
    // The renderer's clip becomes the innermost pushed clip; false when nothing of it is
    // left, and then nothing may be drawn.
    bool ApplyClip(const SDL_Rect* inner = nullptr);
    void Sweep();

    SDL_Renderer* renderer_;
    float scale_;
    FontFiles fontFiles_;
    Log& log_;
    bool ttfReady_ = false;
    std::map<FontKey, TTF_Font*> fonts_;  // null: the file failed to open
    std::map<std::string, std::string, std::less<>> familyFiles_;
    std::map<TextKey, Cached> texts_;
    std::map<const void*, Picture> pictures_;
    std::vector<SDL_Rect> clips_;
    // Room for the drawings' outlines, vertices and lines, kept from frame to frame.
    std::vector<SDL_FPoint> outline_;
    std::vector<SDL_FPoint> innerOutline_;
    std::vector<SDL_Vertex> triangles_;
    std::string line_;
    FontKey fontProbe_;
    TextKey textProbe_;
};

}  // namespace velmora::platform
