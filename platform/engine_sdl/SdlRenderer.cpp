/*
 * Turns a Scene into an ordered list of draw commands and shows it through SDL, redrawing only
 * where it differs from a cached picture. DrawFrame fits the virtual screen to the output and has
 * MakeCommands fill next_, uploading image and text textures on the way. The Compose that takes
 * the output size compares next_ with the commands the cache was drawn from, then refreshes the
 * cache or draws over its copy on the output. Afterwards next_ becomes shown_, which the following
 * frame is compared with. Present is a separate call, made once the frame is drawn.
 */
#include "platform/engine_sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/FontLayout.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/TextLayout.h"
#include "platform/log/Log.h"

namespace velmora::platform {

namespace {

// SDL's software blitters are fastest between surfaces of this format.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// Scans the alpha bytes and stops at the first that is not 255, so a single translucent pixel
// makes AddCopy blend the whole texture. A picture without pixels counts as opaque.
bool Opaque(const Pixels& pixels) {
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
        if (pixels.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

SDL_ScaleMode ToScaleMode(Filter filter) {
    return filter == Filter::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

// Which sprite (kind 0), text (1) or virtual button (2) a draw command comes from.
std::uint64_t DrawKey(int kind, int id) {
    // The kind sits above the low 32 bits, which hold the id: sprite 7 gives 0x000000007 and text
    // 7 gives 0x100000007. Casting the id to 32 unsigned bits first keeps a negative id from
    // spreading its sign into the kind.
    return (static_cast<std::uint64_t>(kind) << 32) | static_cast<std::uint32_t>(id);
}

// Straight-alpha "over": the glyph's pixel on top of what the buffer holds.
void BlendOver(std::uint8_t* destination, const std::uint8_t* source) {
    const int sa = source[3];
    if (sa == 0) {
        return;
    }
    const int da = destination[3];
    // The colour below counts only as far as the glyph lets it through, and the sum is divided by
    // the new alpha to stay straight. White at alpha 128 over opaque black: outA = 128 + 255 * 127
    // / 255 = 255, and each channel becomes 255 * 128 / 255 = 128. Over an empty pixel outA equals
    // sa, so the glyph's colour arrives unchanged.
    const int outA = sa + da * (255 - sa) / 255;
    for (int c = 0; c < 3; ++c) {
        destination[c] = static_cast<std::uint8_t>(
            (source[c] * sa + destination[c] * da * (255 - sa) / 255) / std::max(outA, 1));
    }
    destination[3] = static_cast<std::uint8_t>(outA);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<Log> log)
    : SdlRenderer(renderer, nullptr, std::move(log)) {}

// A non-null surface marks a window-less renderer, and the destructor then destroys both renderer
// and surface. With a null surface the renderer must outlive this object, whose destructor still
// destroys textures made with it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::shared_ptr<Log> log)
    : renderer_(renderer), surface_(surface), log_(std::move(log)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Remembered from the start, because the flag follows later SDL_RenderSetVSync calls and would
    // read as off once waiting is switched off. A renderer whose info cannot be read counts as
    // made without vsync.
    madeWithVsync_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height,
                                                          std::shared_ptr<Log> log) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
    if (surface == nullptr) {
        log->Write(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log->Write(std::string("SDL_CreateSoftwareRenderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The constructor is private and so out of std::make_unique's reach. From here on the object
    // owns the renderer and the surface; the failure paths above free what was made themselves.
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, std::move(log)));
}

SdlRenderer::~SdlRenderer() {
    // Textures go before the renderer: destroying an SDL renderer frees its textures too, and the
    // pointers held here would then dangle.
    for (auto& [id, texture] : images_) {
        SDL_DestroyTexture(texture.texture);
    }
    for (auto& [id, text] : texts_) {
        SDL_DestroyTexture(text.texture.texture);
    }
    SDL_DestroyTexture(builtinDisc_.texture);
    SDL_DestroyTexture(cache_.texture);
    if (surface_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderer::LogSdl(const char* call) const {
    log_->Write(std::string(call) + ": " + SDL_GetError());
}

// Brings pixels into the slot and reuses its texture when the size is unchanged, as for a text
// composed again at the same width. Null means that no texture could be made and the slot holds
// none.
const SdlRenderer::Texture* SdlRenderer::Upload(Texture& slot, const Pixels& pixels,
                                                const char* what) {
    if (slot.texture != nullptr && (slot.width != pixels.width || slot.height != pixels.height)) {
        SDL_DestroyTexture(slot.texture);
        slot.texture = nullptr;
    }
    if (slot.texture == nullptr) {
        slot.texture = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                         pixels.width, pixels.height);
        if (slot.texture == nullptr) {
            LogSdl(what);
            return nullptr;
        }
        slot.width = pixels.width;
        slot.height = pixels.height;
    }
    slot.opaque = Opaque(pixels);
    // Each command drawn from this texture carries the number. The pointer can stay the same when
    // pixels are replaced, or come back for another texture, so it alone would not show the
    // change.
    slot.upload = ++uploads_;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot.texture, nullptr, &locked, &pitch) != 0) {
        LogSdl("SDL_LockTexture");
        return &slot;
    }
    // Converts straight into the locked memory, whose rows lie pitch bytes apart; that may be more
    // than the packed width * 4 of the source.
    if (SDL_ConvertPixels(pixels.width, pixels.height, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                          pixels.width * 4, kTextureFormat, locked, pitch) != 0) {
        LogSdl("SDL_ConvertPixels");
    }
    SDL_UnlockTexture(slot.texture);
    return &slot;
}

// A texture already made is returned without a look at the scene, so new pixels under the same id
// appear only after ReleaseImage. The pointer leads into a std::map node and stays valid while
// other images are added.
const SdlRenderer::Texture* SdlRenderer::ImageTexture(const Scene& scene, int imageId) {
    if (const auto cached = images_.find(imageId); cached != images_.end()) {
        return &cached->second;
    }
    const auto image = scene.images.find(imageId);
    if (image == scene.images.end()) {
        return nullptr;
    }
    const Texture* made = Upload(images_[imageId], *image->second.pixels, "SDL_CreateTexture");
    if (made == nullptr) {
        // The subscript above has inserted an empty slot. Left there, it would be found as cached
        // next time and returned with a null texture; erased, it lets a later frame try again.
        images_.erase(imageId);
    }
    return made;
}

void SdlRenderer::ReleaseImage(int imageId) {
    if (const auto found = images_.find(imageId); found != images_.end()) {
        SDL_DestroyTexture(found->second.texture);
        images_.erase(found);
    }
}

void SdlRenderer::AddCopy(std::uint64_t key, int depth, const Texture& texture,
                          const SDL_Rect* source, float x, float y, float width, float height,
                          Filter mag, Filter min, SDL_Color modulation) {
    if (width <= 0 || height <= 0) {
        return;
    }
    DrawCommand& command = next_.emplace_back();
    command.key = key;
    command.depth = depth;
    command.texture = texture.texture;
    command.upload = texture.upload;
    command.source = source ? *source : SDL_Rect{0, 0, texture.width, texture.height};
    // Commands hold output pixels: with scale 2 and offsetX 320, x = 100 and width = 50 become 520
    // and 100. The scene offset is left out, so a scene that only slides gives the same commands
    // and its cache stays usable.
    command.destination = {transform_.offsetX + x * transform_.scale,
                           transform_.offsetY + y * transform_.scale, width * transform_.scale,
                           height * transform_.scale};
    // Width alone decides. A source 64 pixels wide takes the minification filter when drawn 64
    // wide or less, and the magnification filter above that.
    command.scaleMode =
        ToScaleMode(command.destination.w > static_cast<float>(command.source.w) ? mag : min);
    // Opaque pictures (the rack, most panels) are copied rather than blended.
    command.blendMode = texture.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    command.modulation = modulation;
}

void SdlRenderer::DrawFrame(const Scene& scene) {
    // The overlay painter of the previous frame may have left its own viewport or clip.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // The smaller ratio lets the whole virtual screen fit, and the offsets halve what is left
    // over. A 640x480 scene on a 1920x960 output has ratios 3 and 2, so scale is 2, offsetX is
    // (1920 - 1280) / 2 = 320 and offsetY is 0.
    transform_.scale =
        std::min(outputWidth / scene.virtualWidth, outputHeight / scene.virtualHeight);
    transform_.offsetX = (outputWidth - scene.virtualWidth * transform_.scale) / 2;
    transform_.offsetY = (outputHeight - scene.virtualHeight * transform_.scale) / 2;
    SDL_Point offset{0, 0};
    if (sceneOffset_) {
        const SDL_FPoint moved = sceneOffset_();
        offset = {static_cast<int>(std::lround(moved.x)), static_cast<int>(std::lround(moved.y))};
    }

    // Erasing the map entry does not free the SDL texture, so the predicate destroys it before
    // giving the entry up.
    std::erase_if(texts_, [&](const auto& cached) {
        if (scene.texts.contains(cached.first)) {
            return false;
        }
        SDL_DestroyTexture(cached.second.texture.texture);
        return true;
    });

    MakeCommands(scene);
    Compose(outputWidth, outputHeight, {scene.clearRed, scene.clearGreen, scene.clearBlue, 255},
            offset);
    // Done only after Compose, since ShouldUpdateCache needs shown_ to be the frame before. next_
    // takes over the old list, which MakeCommands clears before filling.
    std::swap(shown_, next_);
}

// The frame's copies in drawing order: sprites and texts back to front, then the buttons.
void SdlRenderer::MakeCommands(const Scene& scene) {
    items_.clear();
    for (const auto& [id, sprite] : scene.sprites) {
        if (sprite.visible) {
            items_.push_back({sprite.depth, 0, id});
        }
    }
    for (const auto& [id, text] : scene.texts) {
        if (text.visible && !text.string.empty()) {
            items_.push_back({text.depth, 1, id});
        }
    }
    // Greater depth lies further back and is drawn first. The id settles the remaining ties,
    // because std::sort does not keep the order of equal items and ShouldUpdateCache compares two
    // frames position by position.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    });
    next_.clear();
    for (const DrawItem& item : items_) {
        if (item.kind == 0) {
            AddSprite(scene, scene.sprites.at(item.id));
        } else {
            AddText(scene, scene.texts.at(item.id));
        }
    }
    for (const auto& [index, button] : scene.virtualButtons) {
        if (button.visible) {
            AddButton(scene, button);
        }
    }
}

// The frame on the output: the cache, brought up to date or drawn over where it is behind.
void SdlRenderer::Compose(int outputWidth, int outputHeight, SDL_Color clear, SDL_Point offset) {
    // Runs before AddChanges because it resets damage_, and marks everything when the cached
    // picture no longer fits the output, the clear colour or the transform.
    const bool cached = PrepareCache(outputWidth, outputHeight, clear);
    if (cached) {
        damage_.AddChanges(cachedCommands_, next_);
        if (ShouldUpdateCache(outputWidth, outputHeight)) {
            // The cache is drawn without the scene offset, which is applied when it is copied to
            // the output. Sliding the scene therefore needs no drawing into the cache.
            SDL_SetRenderTarget(renderer_, cache_.texture);
            for (const SDL_Rect& area : damage_.Rects()) {
                Redraw(area, clear, {0, 0});
            }
            SDL_SetRenderTarget(renderer_, nullptr);
            // Copied rather than swapped, as DrawFrame still hands next_ on to shown_. With the
            // cache equal to the frame, the emptied damage keeps the loop further down from
            // drawing the same places twice.
            cachedCommands_ = next_;
            damage_.Reset(outputWidth, outputHeight);
        }
    }
    if (offset.x != 0 || offset.y != 0) {
        // What the moved scene leaves uncovered.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
    }
    if (cached) {
        const SDL_Rect moved{offset.x, offset.y, outputWidth, outputHeight};
        SDL_RenderCopy(renderer_, cache_.texture, nullptr, &moved);
        // Where the cache is behind, the frame is drawn over it.
        for (const SDL_Rect& area : damage_.Rects()) {
            Redraw(area, clear, offset);
        }
    } else {
        Redraw({0, 0, outputWidth, outputHeight}, clear, offset);
    }
    // Redraw leaves its clip set, and it would otherwise cut off whatever is drawn on the output
    // after this frame.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Drawing into the cache costs the renderer a pass of its own, on top of the frame's.
// While things keep moving, the places where the cache is behind are drawn over it on the
// screen instead, every frame; the cache catches up in the first frame that changes
// nothing, or as soon as those places grow past a sixteenth of the output.
bool SdlRenderer::ShouldUpdateCache(int outputWidth, int outputHeight) const {
    if (damage_.Rects().empty()) {
        return false;
    }
    // On a 1920x1080 output the limit is 2073600 / 16 = 129600 pixels: damage of 360x360 is still
    // drawn over the copied cache, and one pixel more brings the cache up to date.
    if (damage_.Area() * 16 > static_cast<long>(outputWidth) * outputHeight) {
        return true;
    }
    // Nothing has changed if both frames hold the same commands in the same places. A command
    // added, dropped or reordered makes the lists differ and puts the update off.
    return std::equal(shown_.begin(), shown_.end(), next_.begin(), next_.end(),
                      [](const DrawCommand& a, const DrawCommand& b) {
                          return a.key == b.key && LooksTheSame(a, b);
                      });
}

bool SdlRenderer::PrepareCache(int outputWidth, int outputHeight, SDL_Color clear) {
    if (cacheFailed_) {
        return false;
    }
    damage_.Reset(outputWidth, outputHeight);
    // A cache of another size cannot be kept, since the frame is copied from it pixel for pixel.
    // The first frame also comes this way, with no texture to destroy yet.
    if (cache_.texture == nullptr || cache_.width != outputWidth || cache_.height != outputHeight) {
        SDL_DestroyTexture(cache_.texture);
        cache_.texture =
            SDL_RenderTargetSupported(renderer_) == SDL_TRUE
                ? SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET,
                                    outputWidth, outputHeight)
                : nullptr;
        if (cache_.texture == nullptr) {
            LogSdl("SDL_CreateTexture(target)");
            cacheFailed_ = true;
            return false;
        }
        cache_.width = outputWidth;
        cache_.height = outputHeight;
        // Copied as it stands: every pixel of it is opaque.
        SDL_SetTextureBlendMode(cache_.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(cache_.texture, SDL_ScaleModeNearest);
        damage_.AddAll();
    }
    if (clear.r != cacheClear_.r || clear.g != cacheClear_.g || clear.b != cacheClear_.b ||
        transform_ != cacheTransform_) {
        // The new colour and transform are recorded before the cache is redrawn. This counts on
        // the damage being large enough for ShouldUpdateCache to redraw the cache within the same
        // frame.
        damage_.AddAll();
        cacheClear_ = clear;
        cacheTransform_ = transform_;
    }
    return true;
}

void SdlRenderer::Redraw(const SDL_Rect& area, SDL_Color clear, SDL_Point offset) {
    const SDL_Rect placed{area.x + offset.x, area.y + offset.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer_, &placed);
    // Without blending the fill replaces what stood there. Translucent sprites would otherwise add
    // up with their own earlier drawing.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(renderer_, &placed);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Commands are tested against the area in scene position, without the offset, because their
    // destinations lack it too. With an offset of 30, an area at x = 100 is clipped and filled at
    // 130, and a command at 100 is also drawn at 130.
    const SDL_FRect bounds{static_cast<float>(area.x), static_cast<float>(area.y),
                           static_cast<float>(area.w), static_cast<float>(area.h)};
    // The whole list is walked in its back-to-front order, so whatever overlaps inside the area is
    // layered as in a full drawing; the clip cuts off what reaches beyond it.
    for (const DrawCommand& command : next_) {
        if (SDL_HasIntersectionF(&command.destination, &bounds) == SDL_TRUE) {
            Draw(command, offset);
        }
    }
}

void SdlRenderer::Draw(const DrawCommand& command, SDL_Point offset) {
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(command.texture, &scaleMode);
    if (scaleMode != command.scaleMode) {
        // The mode applies when the queued copies reach the screen, so the copies queued
        // with the old one go first.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(command.texture, command.scaleMode);
    }
    // These settings belong to the texture, not to the copy, and a sprite and a button may share
    // one image. Setting them each time keeps one command's values from leaking into the next.
    SDL_SetTextureBlendMode(command.texture, command.blendMode);
    SDL_SetTextureColorMod(command.texture, command.modulation.r, command.modulation.g,
                           command.modulation.b);
    SDL_SetTextureAlphaMod(command.texture, command.modulation.a);
    SDL_FRect placed = command.destination;
    placed.x += static_cast<float>(offset.x);
    placed.y += static_cast<float>(offset.y);
    SDL_RenderCopyF(renderer_, command.texture, &command.source, &placed);
}

void SdlRenderer::AddSprite(const Scene& scene, const EngineSprite& sprite) {
    const Texture* texture = ImageTexture(scene, sprite.imageId);
    if (texture == nullptr) {
        return;
    }
    // Needs the image to be in the scene still. ImageTexture also succeeds for a texture kept
    // after its image left the scene, and at() would then throw, so ReleaseImage has to come
    // before the next DrawFrame.
    const EngineImage& image = scene.images.at(sprite.imageId);
    SDL_Rect cell{0, 0, texture->width, texture->height};
    if (sprite.cellCount > 0) {
        // Frames count from 1 and run along the rows. In a texture 256 wide with cells 64 wide
        // there are 4 columns, so frame 6 has index 5 and lies in column 1, row 1. A cell wider
        // than the texture still gives one column; cellWidth and cellHeight must not be zero here.
        const int columns = std::max(1, texture->width / sprite.cellWidth);
        const int index = sprite.frame - 1;
        cell = {(index % columns) * sprite.cellWidth, (index / columns) * sprite.cellHeight,
                sprite.cellWidth, sprite.cellHeight};
    }
    AddCopy(DrawKey(0, sprite.id), sprite.depth, *texture, &cell, sprite.x, sprite.y,
            sprite.DrawnWidth(), sprite.DrawnHeight(), image.magFilter, image.minFilter);
}

bool SdlRenderer::Compose(TextTexture& cached, const Pixels& font, const std::string& string,
                          float advance) {
    const int cellWidth = font.width / font::kColumns;
    const int cellHeight = font.height / font::kRows;
    int lowest = 0;
    int highest = 0;
    // Finds how far the glyphs reach, left as well as right, since a negative advance runs
    // leftwards. With cells 16 wide and an advance of 10.5, two glyphs stand at 0 and 11 and need
    // 27 pixels; with an advance of -4 they stand at 0 and -4 and need 20.
    for (std::size_t i = 0; i < string.size(); ++i) {
        const int at = static_cast<int>(std::lround(static_cast<float>(i) * advance));
        lowest = std::min(lowest, at);
        highest = std::max(highest, at + cellWidth);
    }
    Pixels composed;
    composed.width = highest - lowest;
    composed.height = cellHeight;
    composed.rgba.assign(static_cast<std::size_t>(composed.width) * cellHeight * 4, 0);
    for (std::size_t i = 0; i < string.size(); ++i) {
        const auto cell =
            font::GlyphCell(static_cast<unsigned char>(string[i]), font.width, font.height);
        // A character without a glyph leaves its place transparent but still takes up its advance.
        if (cell.width == 0) {
            continue;
        }
        // Shifted by lowest so that the leftmost glyph starts in column 0. Cells may overlap when
        // the advance is smaller than the cell, which is why the pixels are blended instead of
        // copied.
        const int at = static_cast<int>(std::lround(static_cast<float>(i) * advance)) - lowest;
        for (int y = 0; y < cellHeight; ++y) {
            const std::uint8_t* source =
                &font.rgba[(static_cast<std::size_t>(cell.y + y) * font.width + cell.x) * 4];
            std::uint8_t* destination =
                &composed.rgba[(static_cast<std::size_t>(y) * composed.width + at) * 4];
            for (int x = 0; x < cellWidth; ++x) {
                BlendOver(destination + x * 4, source + x * 4);
            }
        }
    }
    if (Upload(cached.texture, composed, "SDL_CreateTexture") == nullptr) {
        return false;
    }
    // Tells AddText how far left of the layout's edge the texture begins, undoing the shift made
    // above.
    cached.left = lowest;
    return true;
}

void SdlRenderer::AddText(const Scene& scene, const EngineText& text) {
    const auto fontImage = scene.images.find(text.fontImage);
    const bool builtin = text.fontImage == 0 || fontImage == scene.images.end();
    const Pixels& font = builtin ? *BuiltinFontPixels() : *fontImage->second.pixels;
    const int cellWidth = font.width / font::kColumns;
    const int cellHeight = font.height / font::kRows;
    if (cellWidth <= 0 || cellHeight <= 0 || text.size <= 0) {
        return;
    }
    const TextLayout layout = LayOutText(text, cellWidth, cellHeight);
    // Font pixels for each virtual unit: cells 32 high drawn at size 16 give 2, so a layout
    // advance of 9 becomes 18 font pixels. At size 32 with an advance of 18 the factor is 1 and
    // the result is 18 again, so the texture is kept and only drawn larger.
    const float pixelsPerUnit = static_cast<float>(cellHeight) / text.size;

    TextTexture& cached = texts_[text.id];
    // An equal revision ends the check at once, so the revision has to move whenever the string,
    // font, size or spacing does. A new revision alone does not compose the text again; the
    // string, font and advance decide that.
    if (cached.texture.texture == nullptr || cached.revision != text.revision) {
        const float advance = layout.advance * pixelsPerUnit;
        const long advanceKey = std::lround(advance * 1000);
        const int fontKey = builtin ? 0 : text.fontImage;
        if (cached.texture.texture == nullptr || cached.string != text.string ||
            cached.fontImage != fontKey || cached.advance != advanceKey) {
            if (!Compose(cached, font, text.string, advance)) {
                // Compose fails only when the slot holds no texture, so there is nothing to
                // destroy. The entry goes, and cached must not be used after this.
                texts_.erase(text.id);
                return;
            }
            cached.string = text.string;
            cached.fontImage = fontKey;
            cached.advance = advanceKey;
        }
        cached.revision = text.revision;
    }
    // The built-in font may stand in for an image that is not in the scene. fontImage is then the
    // end iterator and must not be read.
    const Filter mag = builtin ? Filter::nearest : fontImage->second.magFilter;
    const Filter min = builtin ? Filter::nearest : fontImage->second.minFilter;
    AddCopy(DrawKey(1, text.id), text.depth, cached.texture, nullptr,
            layout.left + static_cast<float>(cached.left) / pixelsPerUnit, text.y,
            static_cast<float>(cached.texture.width) / pixelsPerUnit, text.size, mag, min,
            {text.red, text.green, text.blue, text.alpha});
}

void SdlRenderer::AddButton(const Scene& scene, const EngineVirtualButton& button) {
    const int imageId = button.down ? button.imageDown : button.imageUp;
    const Texture* texture = nullptr;
    Filter mag = Filter::linear;
    Filter min = Filter::linear;
    // Image 0 stands for the built-in disc, which is uploaded on first use and kept until the
    // destructor.
    if (imageId == 0) {
        texture = builtinDisc_.texture
                      ? &builtinDisc_
                      : Upload(builtinDisc_, *BuiltinDiscPixels(), "SDL_CreateTexture");
    } else if ((texture = ImageTexture(scene, imageId)) != nullptr) {
        mag = scene.images.at(imageId).magFilter;
        min = scene.images.at(imageId).minFilter;
    }
    if (texture == nullptr) {
        return;
    }
    // The button's position is its centre, while AddCopy takes the top left corner: size 80 at x =
    // 100 starts at 60.
    const float radius = button.size / 2;
    // Over every sprite and text, in the order of their indexes.
    AddCopy(DrawKey(2, button.index), std::numeric_limits<int>::min(), *texture, nullptr,
            button.x - radius, button.y - radius, button.size, button.size, mag, min,
            {255, 255, 255, static_cast<std::uint8_t>(button.alpha)});
}

void SdlRenderer::Present() {
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::SetWaitForRefresh(bool wait) {
    // A renderer made without vsync has no refresh to wait for.
    if (madeWithVsync_ && SDL_RenderSetVSync(renderer_, wait ? 1 : 0) != 0) {
        LogSdl("SDL_RenderSetVSync");
    }
}

// If reading fails, the picture still has the output's size and its bytes stay zero, as resize
// left them.
Pixels SdlRenderer::ReadPixels() {
    Pixels pixels;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(),
                             width * 4) != 0) {
        LogSdl("SDL_RenderReadPixels");
    }
    return pixels;
}

}  // namespace velmora::platform
