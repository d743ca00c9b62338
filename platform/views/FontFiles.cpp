/*
 * Turns a CSS family list into one font file by trying the names from left to right. Each name is
 * checked against the bundle's own font, then the declared families, then the Helvetica
 * substitute. When the list runs out, DejaVu Sans is the answer, so a path always comes back,
 * though nothing here checks that the file exists.
 */
#include "platform/views/FontFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/views/CssNames.h"

namespace velmora::platform {
namespace {

constexpr std::string_view kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr std::string_view kLiberation = "/usr/share/fonts/truetype/liberation/";

// A file name the bundle may hold: no folder, no scheme, no way out of the bundle.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name != "." && name != "..";
}

// Faces of one family in the order regular, bold, italic, bold italic.
FontFile Styled(std::string_view folder, const std::array<std::string_view, 4>& faces, bool bold,
                bool italic) {
    // Bold adds 1 and italic adds 2, so bold italic picks face 3. Both flags stay false because
    // the chosen file already has the style.
    return {std::string(folder) + std::string(faces[(bold ? 1 : 0) + (italic ? 2 : 0)]), false,
            false};
}

}  // namespace

FontFile FontFiles::FileFor(std::string_view familyList, bool bold, bool italic,
                            const Declared& declared) const {
    while (!familyList.empty()) {
        const auto comma = familyList.find(',');
        const std::string family = AsciiLower(UnquotedName(familyList.substr(0, comma)));
        // Cuts the tried name off before any check, so the loop moves on even when the name is
        // empty or unknown.
        familyList =
            comma == std::string_view::npos ? std::string_view{} : familyList.substr(comma + 1);
        std::string bundled;
        if (family == "commodore") {
            bundled = "Commodore.ttf";
        } else if (auto it = declared.find(family);
                   it != declared.end() && IsPlainFileName(it->second)) {
            bundled = it->second;
        }
        if (!bundled.empty()) {
            // A bundled family has a single file here, so the requested bold and italic are handed
            // on for the renderer to add.
            return {bundleDir_ + "/" + bundled, bold, italic};
        }
        // Comes after the declared families, so a page that declares its own "helvetica" gets that
        // file.
        if (family == "helvetica") {
            return Styled(kLiberation,
                          {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                           "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"},
                          bold, italic);
        }
    }
    return Styled(kDejaVu,
                  {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                   "DejaVuSans-BoldOblique.ttf"},
                  bold, italic);
}

}  // namespace velmora::platform
