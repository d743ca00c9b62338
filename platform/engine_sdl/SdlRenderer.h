#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Renderer.h"
#include "platform/engine_sdl/FrameDamage.h"

namespace velmora::platform {

class Log;

// Draws the engine's scene with SDL2: the virtual screen scaled evenly into the output and
// centred (letterboxed), sprites with their image's filtering (magnification when drawn
// larger than the source, minification otherwise), animation cells and scale, bitmap-font
// texts, and the virtual buttons over everything. Image textures are made on first use
// and kept until the image is deleted; every text is composed once into a texture of its
// own and composed again only when its string, size, spacing or font changes.
// The scene is kept drawn in a texture of the output's size, which every frame copies to
// the output, moved by the scene offset; only the places where something appeared, went
// or changed since the cache was drawn are drawn again.
// Main thread only, the thread of the SDL_Renderer.
class SdlRenderer final : public Renderer {
  public:
    // Draws with a renderer that the shell's window made and still owns; frames reach
    // the screen and are paced by the engine.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<Log> log);

    // A window-less renderer: SDL's software renderer drawing into an RGBA surface of
    // that size. Null (with a log line) when SDL cannot make it.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height,
                                                        std::shared_ptr<Log> log);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void DrawFrame(const Scene& scene) override;
    void Present() override;
    void ReleaseImage(int imageId) override;
    bool ShowsFrames() const override { return surface_ == nullptr; }
    void SetWaitForRefresh(bool wait) override;

    // The output as it stands, RGBA rows from the top; for window-less renderers.
    Pixels ReadPixels();

    SDL_Renderer* Native() const { return renderer_; }

    // Where the main view stands, in output pixels, read at the start of every frame: the
    // scene is drawn moved by it to the nearest whole pixel, as the views over it are (a
    // slid main view).
    void SetSceneOffset(std::function<SDL_FPoint()> offset) { sceneOffset_ = std::move(offset); }

  private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;
        std::uint64_t upload = 0;  // which upload its pixels came from
    };
    // A text's glyphs composed at the font's own pixel size. The composition depends only
    // on the string, the font and the advance in font pixels, so a text whose size and
    // spacing change together (a zooming text) is only drawn larger.
    struct TextTexture {
        Texture texture;
        std::uint64_t revision = 0;
        std::string string;
        int fontImage = -1;
        long advance = 0;  // thousandths of a font pixel
        int left = 0;      // font pixels from the layout's left edge
    };
    struct Transform {
        float scale = 1;
        float offsetX = 0;
        float offsetY = 0;
        bool operator==(const Transform&) const = default;
    };
    struct DrawItem {
        int depth;
        int kind;  // 0 sprite, 1 text: sprites first at equal depth
        int id;
    };

    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<Log> log);
    const Texture* ImageTexture(const Scene& scene, int imageId);
    const Texture* Upload(Texture& slot, const Pixels& pixels, const char* what);
    void MakeCommands(const Scene& scene);
    void Compose(int outputWidth, int outputHeight, SDL_Color clear, SDL_Point offset);
    void AddSprite(const Scene& scene, const EngineSprite& sprite);
    void AddText(const Scene& scene, const EngineText& text);
    bool Compose(TextTexture& cached, const Pixels& font, const std::string& string, float advance);
    void AddButton(const Scene& scene, const EngineVirtualButton& button);
    // A copy of the texture (of source, or all of it) to the virtual screen's rectangle.
    void AddCopy(std::uint64_t key, int depth, const Texture& texture, const SDL_Rect* source,
                 float x, float y, float width, float height, Filter mag, Filter min,
                 SDL_Color modulation = {255, 255, 255, 255});
    // False when the renderer cannot draw into a texture; the scene is then drawn whole
    // every frame, straight to the output.
    bool PrepareCache(int outputWidth, int outputHeight, SDL_Color clear);
    bool ShouldUpdateCache(int outputWidth, int outputHeight) const;
    // Draws again what lies in the area of the scene (moved by offset on the target): the
    // clear colour, then every command over it.
    void Redraw(const SDL_Rect& area, SDL_Color clear, SDL_Point offset);
    void Draw(const DrawCommand& command, SDL_Point offset);
    void LogSdl(const char* call) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // owned, window-less only
    bool madeWithVsync_ = false;
    std::shared_ptr<Log> log_;
    Transform transform_;
    std::function<SDL_FPoint()> sceneOffset_;
    std::map<int, Texture> images_;
    Texture builtinDisc_;
    std::map<int, TextTexture> texts_;
    std::uint64_t uploads_ = 0;
    std::vector<DrawItem> items_;
    // The scene as the cache holds it, as the last frame showed it, and as the frame being
    // made draws it; where the cache differs from the frame.
    std::vector<DrawCommand> cachedCommands_;
    std::vector<DrawCommand> shown_;
    std::vector<DrawCommand> next_;
    FrameDamage damage_;
    Texture cache_;
    bool cacheFailed_ = false;  // logged once; frames are drawn whole from then on
    SDL_Color cacheClear_{};
    Transform cacheTransform_;
};

}  // namespace velmora::platform
