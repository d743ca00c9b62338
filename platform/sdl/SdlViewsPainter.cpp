/*
 * Draws a view tree with an SDL renderer, turning points into pixels by one scale factor. Paint
 * saves the renderer's state, sets a plain pixel space, lets the views call back into the drawing
 * methods and then restores the state. Each drawing method first applies the clip stack and gives
 * up when nothing would show. Text and picture textures are cached and marked when drawn; Sweep,
 * run at the end of Paint, frees those left unmarked. Outlines and triangles are built in shared
 * member buffers, so a drawing must be submitted before the next one starts.
 */
#include "platform/sdl/SdlViewsPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/log/Log.h"

namespace velmora::platform {
namespace {

// Six segments need seven points, so a rounded outline has 28 points and a square one 4.
constexpr int kCornerSegments = 6;

SDL_Color ToSdl(Colour c) {
    return {c.r, c.g, c.b, c.a};
}

// The outline of a rectangle with rounded corners, clockwise from the top-left arc, into
// points (whose room is kept from one drawing to the next).
void RoundedOutline(SDL_FRect r, float radius, std::vector<SDL_FPoint>& points) {
    // The radius is held to half the shorter side so that opposite arcs cannot cross: 50 on a 100
    // by 20 rectangle becomes 10.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    points.clear();
    if (radius < 0.5f) {
        points.insert(points.end(),
                      {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
        return;
    }
    const SDL_FPoint centres[4] = {{r.x + radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + radius},
                                   {r.x + r.w - radius, r.y + r.h - radius},
                                   {r.x + radius, r.y + r.h - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // With y growing downwards, an angle of pi points left and 1.5 pi points up, so corner 0
        // runs from the left edge to the top edge. Each further corner starts a quarter turn
        // later, in the same order as centres.
        float start = std::numbers::pi_v<float> * (1.0f + 0.5f * static_cast<float>(corner));
        for (int i = 0; i <= kCornerSegments; ++i) {
            float a =
                start + std::numbers::pi_v<float> / 2 * static_cast<float>(i) / kCornerSegments;
            points.push_back({centres[corner].x + radius * std::cos(a),
                              centres[corner].y + radius * std::sin(a)});
        }
    }
}

SDL_Vertex Vertex(SDL_FPoint p, SDL_Color c) {
    return {p, c, {0, 0}};
}

// Triangles fanned from the centre of r over its outline, each point made a vertex by
// vertex, into triangles (whose room is kept).
template <typename MakeVertex>
void Fan(SDL_FRect r, const std::vector<SDL_FPoint>& outline, MakeVertex vertex,
         std::vector<SDL_Vertex>& triangles) {
    const SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    triangles.clear();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        triangles.push_back(vertex(centre));
        triangles.push_back(vertex(outline[i]));
        // The remainder joins the last point back to the first. A rounded outline of 28 points
        // gives 28 triangles, or 84 vertices.
        triangles.push_back(vertex(outline[(i + 1) % outline.size()]));
    }
}

// Rounds outwards so that partly covered pixels stay inside: x = 1.5 with a width of 2 reaches
// 3.5, which gives x = 1 and a width of 3.
SDL_Rect Enclosing(SDL_FRect r) {
    int x = static_cast<int>(std::floor(r.x));
    int y = static_cast<int>(std::floor(r.y));
    return {x, y, static_cast<int>(std::ceil(r.x + r.w)) - x,
            static_cast<int>(std::ceil(r.y + r.h)) - y};
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (SDL_IntersectRect(&a, &b, &out) != SDL_TRUE) {
        // Rectangles that do not meet give a zero size, which ApplyClip takes as nothing to draw.
        return {a.x, a.y, 0, 0};
    }
    return out;
}

// The smallest rectangle holding every pixel of the frame that is not fully clear; empty
// when there is none. Stops at the first such pixel of each edge, so an opaque frame costs
// a look at one pixel a row.
SDL_Rect InkedPart(const VideoFrame& frame) {
    const auto inked = [&](int x, int y) {
        // Four bytes a pixel with alpha last: in a frame 10 wide, the pixel at x = 3, y = 2 has
        // its alpha at byte 23 * 4 + 3 = 95.
        return frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4 + 3] != 0;
    };
    const auto rowInked = [&](int y) {
        for (int x = 0; x < frame.width; ++x) {
            if (inked(x, y)) {
                return true;
            }
        }
        return false;
    };
    int top = 0;
    while (top < frame.height && !rowInked(top)) {
        ++top;
    }
    if (top == frame.height) {
        return {0, 0, 0, 0};
    }
    int bottom = frame.height - 1;
    // Needs no lower bound: row top is known to be inked, so the loop stops there at the latest.
    while (!rowInked(bottom)) {
        --bottom;
    }
    int left = frame.width;
    int right = -1;
    // Each row is searched only outside the columns already known to be inked, so left can only
    // fall and right can only rise. Once they reach the frame's edges, the remaining rows cost
    // nothing more here.
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < left; ++x) {
            if (inked(x, y)) {
                left = x;
                break;
            }
        }
        for (int x = frame.width - 1; x > right; --x) {
            if (inked(x, y)) {
                right = x;
                break;
            }
        }
    }
    // Both ends are inclusive, hence the added 1: columns 2 to 5 are 4 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// A failed TTF_Init is not fatal: Font then returns null, text is left out, and the line
// measurements fall back to estimates.
SdlViewsPainter::SdlViewsPainter(SDL_Renderer* renderer, float pixelsPerPoint, FontFiles fonts,
                                 Log& log)
    : renderer_(renderer), scale_(pixelsPerPoint), fontFiles_(std::move(fonts)), log_(log) {
    if (TTF_Init() != 0) {
        log_.Write(std::string("TTF_Init: ") + TTF_GetError());
    } else {
        ttfReady_ = true;
    }
}

// Must run while the renderer still exists, since destroying a renderer also frees its textures.
// Fonts are closed before TTF_Quit, which ends the library they belong to. The font cache can hold
// null for a file that did not open.
SdlViewsPainter::~SdlViewsPainter() {
    for (auto& [key, text] : texts_) {
        SDL_DestroyTexture(text.texture);
    }
    for (auto& [owner, picture] : pictures_) {
        SDL_DestroyTexture(picture.texture);
    }
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (ttfReady_) {
        TTF_Quit();
    }
}

void SdlViewsPainter::Paint(const ViewTree& views) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    float scaleX = 1;
    float scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    SDL_BlendMode blend;
    SDL_GetRenderDrawBlendMode(renderer_, &blend);

    // The views are painted in whole-window pixels, so any logical size, scale, viewport or clip
    // left by the scene has to go; otherwise it would be applied on top of scale_.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1, 1);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // Cleared before and after, so that a PushClip without its PopClip cannot reach into another
    // frame.
    clips_.clear();
    views.Paint(*this);
    clips_.clear();
    Sweep();

    SDL_SetRenderDrawBlendMode(renderer_, blend);
    // The logical size goes back first because setting it makes SDL work out a new scale and
    // viewport, which would overwrite restored ones. The scale comes next: the viewport and clip
    // were read in scaled units and are multiplied by the current scale when set. A size of 0
    // means none was in force.
    if (logicalW > 0 && logicalH > 0) {
        SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
    }
    SDL_RenderSetScale(renderer_, scaleX, scaleY);
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

SDL_FRect SdlViewsPainter::ToPixels(Rect rect) const {
    return {rect.x * scale_, rect.y * scale_, rect.width * scale_, rect.height * scale_};
}

// Sets the renderer's clip to the top of the stack, narrowed by inner if given; with neither,
// clipping is switched off. Returns false for an empty result and leaves the renderer's clip
// unchanged, so the caller must skip its drawing.
bool SdlViewsPainter::ApplyClip(const SDL_Rect* inner) {
    std::optional<SDL_Rect> clip;
    if (!clips_.empty()) {
        clip = clips_.back();
    }
    if (inner != nullptr) {
        clip = clip ? Intersection(*clip, *inner) : *inner;
    }
    if (clip && (clip->w <= 0 || clip->h <= 0)) {
        return false;
    }
    SDL_RenderSetClipRect(renderer_, clip ? &*clip : nullptr);
    return true;
}

void SdlViewsPainter::PushClip(Rect rect) {
    SDL_Rect clip = Enclosing(ToPixels(rect));
    if (!clips_.empty()) {
        // Each entry is stored already cut by the one below it, so the top alone is the full clip
        // and PopClip only has to remove it.
        clip = Intersection(clips_.back(), clip);
    }
    clips_.push_back(clip);
    ApplyClip();
}

void SdlViewsPainter::PopClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
    ApplyClip();
}

void SdlViewsPainter::FillRect(Rect rect, Colour colour, float cornerRadius) {
    if (!ApplyClip()) {
        return;
    }
    SDL_FRect r = ToPixels(rect);
    if (cornerRadius <= 0) {
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    RoundedOutline(r, cornerRadius * scale_, outline_);
    const SDL_Color c = ToSdl(colour);
    const auto coloured = [c](SDL_FPoint p) { return Vertex(p, c); };
    Fan(r, outline_, coloured, triangles_);
    SDL_RenderGeometry(renderer_, nullptr, triangles_.data(), static_cast<int>(triangles_.size()),
                       nullptr, 0);
}

void SdlViewsPainter::StrokeRect(Rect rect, Colour colour, float lineWidth, float cornerRadius) {
    if (!ApplyClip()) {
        return;
    }
    SDL_FRect outer = ToPixels(rect);
    // A line is at least one pixel thick, so that a thin one does not vanish at a small scale.
    float w = std::max(lineWidth * scale_, 1.0f);
    SDL_FRect inner{outer.x + w, outer.y + w, outer.w - 2 * w, outer.h - 2 * w};
    // When the lines of opposite sides meet, no hole is left and the whole rectangle is filled: a
    // height of 10 with 5-pixel lines leaves 0.
    if (inner.w <= 0 || inner.h <= 0) {
        FillRect(rect, colour, cornerRadius);
        return;
    }
    std::vector<SDL_FPoint>& out = outline_;
    std::vector<SDL_FPoint>& in = innerOutline_;
    RoundedOutline(outer, cornerRadius * scale_, out);
    // Taking the line width off the radius keeps the band equally thick round the corners: an
    // outer radius of 8 with a line of 2 gives an inner one of 6.
    RoundedOutline(inner, std::max(cornerRadius * scale_ - w, 0.0f), in);
    if (out.size() != in.size()) {
        // One outline has rounded corners and the other not: square the inner one's.
        RoundedOutline(inner, 0.5f, in);
        RoundedOutline(outer, std::max(cornerRadius * scale_, 0.5f), out);
    }
    SDL_Color c = ToSdl(colour);
    triangles_.clear();
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t j = (i + 1) % out.size();
        // Two triangles fill the piece of band between points i and j of both outlines; 28 points
        // make 168 vertices.
        for (SDL_FPoint p : {out[i], out[j], in[i], in[i], out[j], in[j]}) {
            triangles_.push_back(Vertex(p, c));
        }
    }
    SDL_RenderGeometry(renderer_, nullptr, triangles_.data(), static_cast<int>(triangles_.size()),
                       nullptr, 0);
}

TTF_Font* SdlViewsPainter::Font(const std::string& file, int pixelSize) {
    if (!ttfReady_) {
        return nullptr;
    }
    // The probe is a member whose string keeps its room, so a lookup that hits need not build a
    // new key.
    fontProbe_.first.assign(file);
    fontProbe_.second = pixelSize;
    auto it = fonts_.find(fontProbe_);
    if (it != fonts_.end()) {
        return it->second;
    }
    FontKey key = fontProbe_;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        log_.Write("TTF_OpenFont(" + file + "): " + TTF_GetError());
    }
    // A failed open is stored as null too, so a bad file is tried and logged once for each pixel
    // size rather than on every drawing.
    fonts_[std::move(key)] = font;
    return font;
}

const SdlViewsPainter::Cached* SdlViewsPainter::TextTexture(const std::string& line,
                                                            const std::string& file, int pixelSize,
                                                            Colour colour) {
    // One byte for each channel, red highest: 255, 128, 0, 255 becomes 0xFF8000FF. The colour is
    // part of the key because it is rendered into the texture.
    std::uint32_t packed = (std::uint32_t{colour.r} << 24) | (std::uint32_t{colour.g} << 16) |
                           (std::uint32_t{colour.b} << 8) | colour.a;
    // Looked up through a key whose room is kept, so that a lookup copies into no new one.
    std::get<0>(textProbe_).assign(line);
    std::get<1>(textProbe_).assign(file);
    std::get<2>(textProbe_) = pixelSize;
    std::get<3>(textProbe_) = packed;
    auto it = texts_.find(textProbe_);
    if (it == texts_.end()) {
        TTF_Font* font = Font(file, pixelSize);
        if (font == nullptr) {
            return nullptr;
        }
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), ToSdl(colour));
        if (surface == nullptr) {
            log_.Write(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
            return nullptr;
        }
        Cached cached;
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (cached.texture == nullptr) {
            log_.Write(std::string("SDL_CreateTextureFromSurface: ") + SDL_GetError());
            return nullptr;
        }
        // Only a finished texture gets here; the failures above return without leaving an entry.
        it = texts_.emplace(textProbe_, cached).first;
    }
    // Marked on hits as well as on new entries; without the mark Sweep would free the texture at
    // the end of this frame.
    it->second.used = true;
    return &it->second;
}

void SdlViewsPainter::DrawText(Rect box, std::string_view utf8, float fontSize, Colour colour,
                               TextAlign align, VerticalAlign verticalAlign,
                               std::string_view fontFamily) {
    const int pixelSize = PixelSize(fontSize);
    const std::string& file = FamilyFile(fontFamily);
    TTF_Font* font = Font(file, pixelSize);
    if (font == nullptr) {
        return;
    }
    SDL_FRect area = ToPixels(box);
    float lineHeight = static_cast<float>(TTF_FontLineSkip(font));
    float y = area.y;
    if (verticalAlign == VerticalAlign::Middle) {
        const auto lines = static_cast<float>(std::count(utf8.begin(), utf8.end(), '\n') + 1);
        // Centres the block of lines as a whole: two lines of 20 in a box 100 high start 30 below
        // its top. Lines that do not fit give a negative offset, and the clip cuts them at both
        // ends.
        y += (area.h - lineHeight * lines) / 2;
    }
    SDL_Rect textClip{static_cast<int>(area.x), static_cast<int>(area.y),
                      static_cast<int>(std::ceil(area.w)), static_cast<int>(std::ceil(area.h))};
    if (!ApplyClip(&textClip)) {
        return;
    }
    // The bound includes the size itself, so text ending in a newline gets a last empty line,
    // which matches the count above. For "a\nb" start goes 0, 2, 4 and the loop ends; find's npos
    // is cut down to the size first.
    for (std::size_t start = 0; start <= utf8.size();) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        std::string& line = line_;
        line.clear();
        for (char ch : utf8.substr(start, end - start)) {
            if (ch != '\r') {
                line.push_back(ch);
            }
        }
        start = end + 1;
        // An empty line has nothing to render but still moves y down by a line.
        if (!line.empty()) {
            if (const Cached* text = TextTexture(line, file, pixelSize, colour)) {
                float x = area.x;
                if (align == TextAlign::Centre) {
                    x += (area.w - static_cast<float>(text->width)) / 2;
                }
                // Whole-pixel positions at the texture's own size keep the glyphs from being
                // resampled and blurred.
                SDL_FRect dst{std::floor(x), std::floor(y), static_cast<float>(text->width),
                              static_cast<float>(text->height)};
                SDL_RenderCopyF(renderer_, text->texture, nullptr, &dst);
            }
        }
        y += lineHeight;
    }
    // Takes the text box off again and puts back the clip of the stack.
    ApplyClip();
}

int SdlViewsPainter::PixelSize(float fontSize) const {
    // 13 points at a scale of 1.5 are 19.5 pixels and round to 20; the minimum of 1 keeps tiny
    // text from asking for size 0.
    return std::max(1, static_cast<int>(std::lround(fontSize * scale_)));
}

TTF_Font* SdlViewsPainter::SystemFont(float fontSize) {
    return Font(FamilyFile({}), PixelSize(fontSize));
}

const std::string& SdlViewsPainter::FamilyFile(std::string_view family) {
    auto it = familyFiles_.find(family);
    if (it == familyFiles_.end()) {
        // The font files are asked only once for each family; later calls find the path here.
        it = familyFiles_.emplace(family, fontFiles_.FileFor(family, false, false).path).first;
    }
    return it->second;
}

float SdlViewsPainter::LineWidth(std::string_view utf8, float fontSize) {
    TTF_Font* font = SystemFont(fontSize);
    int width = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
    if (font == nullptr || TTF_SizeUTF8(font, std::string(utf8).c_str(), &width, nullptr) != 0) {
        return EstimatedTextMetrics().LineWidth(utf8, fontSize);
    }
    // SDL_ttf measures in pixels while callers work in points: 30 pixels at a scale of 2 are 15.
    return static_cast<float>(width) / scale_;
}

float SdlViewsPainter::LineHeight(float fontSize) {
    TTF_Font* font = SystemFont(fontSize);
    if (font == nullptr) {
        return EstimatedTextMetrics().LineHeight(fontSize);
    }
    return static_cast<float>(TTF_FontLineSkip(font)) / scale_;
}

void SdlViewsPainter::DrawVideoFrame(Rect rect, const void* owner,
                                     const std::shared_ptr<const VideoFrame>& frame) {
    DrawImage(rect, owner, frame, 0);
}

void SdlViewsPainter::DrawImage(Rect rect, const void* owner,
                                const std::shared_ptr<const VideoFrame>& frame,
                                float cornerRadius) {
    if (!frame || !frame->IsWhole() || !ApplyClip()) {
        return;
    }
    Picture& picture = pictures_[owner];
    picture.used = true;
    // Frames are compared by pointer, so an unchanged frame is uploaded once, and pixels altered
    // in place would go unnoticed. Holding shown keeps the old frame alive, so a new one cannot
    // turn up at the same address and be taken for it.
    if (picture.shown != frame) {
        // A frame of the same size reuses the texture, so a playing video costs an upload for each
        // new frame but no new texture.
        if (picture.texture == nullptr || picture.width != frame->width ||
            picture.height != frame->height) {
            SDL_DestroyTexture(picture.texture);
            picture.texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  frame->width, frame->height);
            if (picture.texture == nullptr) {
                log_.Write(std::string("SDL_CreateTexture: ") + SDL_GetError());
                // With shown empty and the texture null, the next drawing tries to create it
                // again.
                picture.shown.reset();
                return;
            }
            // Pictures may be partly clear (a web page without a background).
            SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
            picture.width = frame->width;
            picture.height = frame->height;
        }
        // The last argument is the length of a row in bytes: 640 pixels take 2560.
        SDL_UpdateTexture(picture.texture, nullptr, frame->rgba.data(), frame->width * 4);
        picture.shown = frame;
        picture.inked = InkedPart(*frame);
    }
    SDL_FRect dst = ToPixels(rect);
    if (cornerRadius <= 0) {
        // Clear pixels leave the screen as it is: only the rest is drawn (a page without a
        // background is mostly clear).
        if (picture.inked.w > 0) {
            // The inked part is stretched like the whole picture: at 100 pixels drawn 200 wide, a
            // part at x = 10 that is 30 wide lands 20 in and 60 wide.
            const float scaleX = dst.w / static_cast<float>(picture.width);
            const float scaleY = dst.h / static_cast<float>(picture.height);
            const SDL_FRect inked{dst.x + static_cast<float>(picture.inked.x) * scaleX,
                                  dst.y + static_cast<float>(picture.inked.y) * scaleY,
                                  static_cast<float>(picture.inked.w) * scaleX,
                                  static_cast<float>(picture.inked.h) * scaleY};
            SDL_RenderCopyF(renderer_, picture.texture, &picture.inked, &inked);
        }
        return;
    }
    // A fan over the rounded outline, each point taking the picture where it lies.
    RoundedOutline(dst, cornerRadius * scale_, outline_);
    auto textured = [&](SDL_FPoint p) {
        // White leaves the texture's colours unchanged, and the texture position runs from 0 to 1
        // across the rectangle.
        return SDL_Vertex{p, {255, 255, 255, 255}, {(p.x - dst.x) / dst.w, (p.y - dst.y) / dst.h}};
    };
    Fan(dst, outline_, textured, triangles_);
    SDL_RenderGeometry(renderer_, picture.texture, triangles_.data(),
                       static_cast<int>(triangles_.size()), nullptr, 0);
}

// Frees what this frame did not draw and clears the marks of the rest, which must be drawn again
// to outlive the next frame. A picture clipped away entirely is not marked, so it loses its
// texture and is uploaded again when it comes back.
void SdlViewsPainter::Sweep() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            // Erasing makes the iterator invalid, so the loop goes on from the one erase returns.
            it = texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace velmora::platform
