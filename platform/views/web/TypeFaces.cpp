/*
 * Opens font files through FreeType and turns text into glyph bitmaps and widths. TypeFaces picks
 * a file, opens it once for each size and style, and owns the resulting TypeFace objects until it
 * is destroyed. A TypeFace renders a glyph on first use and then serves it from its own cache.
 * Text is taken apart by NextCodePoint, so measuring and drawing see the same code points. Metrics
 * and advances arrive in 1/64 pixel and are rounded as late as possible.
 */
#include "platform/views/web/TypeFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "platform/log/Log.h"

namespace velmora::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

FT_Face AsFace(void* face) {
    return static_cast<FT_Face>(face);
}

// Rounds 1/64 pixels to the nearest whole pixel: 950 is 14.84 pixels and gives 15.
long Round26(long value) {
    return (value + 32) >> 6;
}

}  // namespace

// The text must not be empty. At least one byte is dropped on every call, so a loop that runs
// until the text is empty comes to an end.
char32_t NextCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1F
                    : length == 3 ? lead & 0x0F
                                  : lead & 0x07;
    if (length == 0 || static_cast<std::size_t>(length) > text.size()) {
        // Dropping only the first byte lets a valid character right after a broken sequence still
        // be read.
        text.remove_prefix(1);
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return kReplacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
        code = (code << 6) | (next & 0x3F);
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    return code;
}

// Takes over the face, whose pixel size must already be set because the metrics are read from it
// here.
TypeFace::TypeFace(void* face, int pixelSize, bool embolden, bool slant)
    : face_(face), pixelSize_(pixelSize), embolden_(embolden), slant_(slant) {
    const FT_Size_Metrics& metrics = AsFace(face_)->size->metrics;
    ascent_ = static_cast<int>(Round26(metrics.ascender));
    // FreeType gives the descender as a negative number below the baseline, so the sign is turned.
    descent_ = static_cast<int>(Round26(-metrics.descender));
    // At least ascent plus descent, so that neighbouring lines do not overlap even if the font
    // states a smaller height.
    lineHeight_ = std::max(static_cast<int>(Round26(metrics.height)), ascent_ + descent_);
    const Glyph& x = GlyphFor(U'x');
    xHeight_ = x.height > 0 ? x.top : pixelSize / 2;
}

TypeFace::~TypeFace() {
    FT_Done_Face(AsFace(face_));
}

const Glyph& TypeFace::GlyphFor(char32_t codePoint) {
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) {
        return found->second;
    }
    // The entry is made before loading, so a glyph that fails stays cached as empty and is not
    // tried again. Later insertions do not move map entries, so references handed out stay valid.
    Glyph& glyph = glyphs_[codePoint];
    FT_Face face = AsFace(face_);
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0) {
        index = FT_Get_Char_Index(face, kReplacement);
    }
    if (slant_) {
        // The usual synthetic oblique: about 12 degrees.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        // The face keeps the transform for later loads, so every way out below resets it. The
        // shear moves a point right by 0x366A / 0x10000 = 0.21 of its height.
        FT_Set_Transform(face, &shear, nullptr);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        FT_Set_Transform(face, nullptr, nullptr);
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    long advance = slot->advance.x;
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // One pixel at least, more from 48 pixels up, where 48 * 64 / 24 = 128 is two. Only the
        // width grows, and the advance with it; this must come before rendering, which replaces
        // the outline.
        const FT_Pos strength = std::max<FT_Pos>(64, face->size->metrics.y_ppem * 64 / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += strength;
    }
    // Set before rendering, so a glyph that cannot be rendered still takes up its space.
    glyph.advance = advance;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            // FreeType's rows may be padded to pitch bytes, while DrawGlyphs expects them packed
            // at width bytes.
            const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            std::copy_n(source, glyph.width,
                        glyph.coverage.begin() + static_cast<long>(row) * glyph.width);
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
    return glyph;
}

// Rounds the sum once: three advances of 350 make 1050, or 16 pixels, where rounding each would
// give 15.
int TypeFace::Width(std::string_view utf8) {
    long width = 0;
    while (!utf8.empty()) {
        width += GlyphFor(NextCodePoint(utf8)).advance;
    }
    return static_cast<int>(Round26(width));
}

TypeFaces::TypeFaces(FontFiles files, std::shared_ptr<Log> log)
    : files_(std::move(files)), log_(std::move(log)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        log_->Write("FT_Init_FreeType: failed; web pages show no text");
        return;
    }
    library_ = library;
}

TypeFaces::~TypeFaces() {
    // The faces must go first: FT_Done_FreeType frees the library's faces, and a TypeFace
    // destroyed after it would release its own again.
    faces_.clear();
    if (library_ != nullptr) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
}

TypeFace* TypeFaces::Open(const FontFile& file, int pixelSize) {
    // Size and style are part of the key because a TypeFace caches glyphs rendered for just one of
    // each.
    Key key{file.path, pixelSize, file.embolden, file.slant};
    if (auto found = faces_.find(key); found != faces_.end()) {
        return found->second.get();
    }
    if (library_ == nullptr || unreadable_.contains(file.path)) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), file.path.c_str(), 0, &face) != 0) {
        log_->Write("FT_New_Face(" + file.path + "): cannot open the font");
        unreadable_.insert(file.path);
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        log_->Write("FT_Set_Pixel_Sizes(" + file.path + "): not a scalable font");
        FT_Done_Face(face);
        // Marks the path and not the size, so further sizes of this file are refused without
        // another attempt.
        unreadable_.insert(file.path);
        return nullptr;
    }
    // The constructor is private to this friend class, which std::make_unique could not call.
    auto made = std::unique_ptr<TypeFace>(new TypeFace(face, pixelSize, file.embolden, file.slant));
    return faces_.emplace(std::move(key), std::move(made)).first->second.get();
}

TypeFace* TypeFaces::Face(std::string_view familyList, int pixelSize, bool bold, bool italic,
                          const FontFiles::Declared& declared) {
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    if (TypeFace* face = Open(files_.FileFor(familyList, bold, italic, declared), pixelSize)) {
        return face;
    }
    // The second attempt leaves out the family list and the page's declared fonts but keeps the
    // style. It may still give null, which callers must check.
    return Open(files_.FileFor({}, bold, italic), pixelSize);
}

}  // namespace velmora::platform
