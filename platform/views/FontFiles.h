#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velmora::platform {

// A font file and what the renderer must add because the file lacks that style.
struct FontFile {
    std::string path;
    bool embolden = false;  // bold asked for, the family has no bold face
    bool slant = false;     // italic asked for, the family has no italic face
};

// Which font file draws a family. "Commodore" is the bundle's chat font, a family that
// a page declares with @font-face on a font file of the bundle is that file, "Helvetica"
// is Debian's metric-compatible Liberation Sans, and every other family (the system font
// included) is DejaVu Sans. Nothing is read from the network or outside these folders.
class FontFiles {
  public:
    // Declared families: lower-case family name to a file name inside the bundle.
    using Declared = std::map<std::string, std::string, std::less<>>;

    explicit FontFiles(std::string bundleDir) : bundleDir_(std::move(bundleDir)) {}

    // familyList: a CSS font-family value ("Commodore", sans-serif), names compared
    // without case and quotes; the first name known picks the file.
    FontFile FileFor(std::string_view familyList, bool bold, bool italic,
                     const Declared& declared = {}) const;

  private:
    std::string bundleDir_;
};

}  // namespace velmora::platform
