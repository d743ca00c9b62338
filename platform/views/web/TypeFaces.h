#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/views/FontFiles.h"

namespace velmora::platform {

class Log;

// One glyph set as 8-bit coverage, placed from the pen position on the baseline.
struct Glyph {
    int left = 0;  // from the pen to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int height = 0;
    long advance = 0;  // 1/64 pixel
    std::vector<std::uint8_t> coverage;
};

// A font file at one pixel size, with the glyphs set so far. Main thread only.
class TypeFace {
  public:
    ~TypeFace();
    TypeFace(const TypeFace&) = delete;
    TypeFace& operator=(const TypeFace&) = delete;

    int PixelSize() const { return pixelSize_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int LineHeight() const { return lineHeight_; }
    int XHeight() const { return xHeight_; }

    // The advance of the UTF-8 text in whole pixels; an invalid byte counts as U+FFFD.
    int Width(std::string_view utf8);
    const Glyph& GlyphFor(char32_t codePoint);

  private:
    friend class TypeFaces;
    TypeFace(void* face, int pixelSize, bool embolden, bool slant);

    void* face_;  // FT_Face, owned
    int pixelSize_;
    bool embolden_;
    bool slant_;
    int ascent_ = 0;
    int descent_ = 0;
    int lineHeight_ = 0;
    int xHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// The FreeType faces the web pages are set in, opened once per file, size and style and
// kept for the process. Main thread only.
class TypeFaces {
  public:
    // Sizes are clamped to this many pixels, so a page cannot ask for glyphs of any size.
    static constexpr int kLargestPixelSize = 256;

    TypeFaces(FontFiles files, std::shared_ptr<Log> log);
    ~TypeFaces();
    TypeFaces(const TypeFaces&) = delete;
    TypeFaces& operator=(const TypeFaces&) = delete;

    // The face of the family list's font file; DejaVu Sans when that file cannot be
    // opened; null only when no font opens at all (the failing call is logged once).
    TypeFace* Face(std::string_view familyList, int pixelSize, bool bold, bool italic,
                   const FontFiles::Declared& declared = {});

    const FontFiles& Files() const { return files_; }

  private:
    using Key = std::tuple<std::string, int, bool, bool>;
    TypeFace* Open(const FontFile& file, int pixelSize);

    FontFiles files_;
    std::shared_ptr<Log> log_;
    void* library_ = nullptr;  // FT_Library, owned
    std::map<Key, std::unique_ptr<TypeFace>> faces_;
    // Files that failed to open, so each failure is tried and logged once.
    std::set<std::string, std::less<>> unreadable_;
};

// Decodes one code point from the front of text and drops its bytes; an invalid or cut
// sequence gives U+FFFD for one byte.
char32_t NextCodePoint(std::string_view& text);

}  // namespace velmora::platform
