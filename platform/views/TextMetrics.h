#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// How the system font sets text, so that a view can break its text to fit. Sizes and
// widths are in points. Main thread only.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // The width of one line of UTF-8 text.
    virtual float LineWidth(std::string_view utf8, float fontSize) = 0;
    // From one line's top to the next one's.
    virtual float LineHeight(float fontSize) = 0;
};

// Where no font can be asked (no window): each character about as wide as the system
// font's average, six tenths of the size.
class EstimatedTextMetrics final : public TextMetrics {
  public:
    float LineWidth(std::string_view utf8, float fontSize) override;
    float LineHeight(float fontSize) override { return fontSize * 1.25f; }
};

// The text in lines no wider than width: broken at its line feeds, then between words;
// a word wider than a whole line is broken between its characters.
std::vector<std::string> WrapText(std::string_view utf8, float width, float fontSize,
                                  TextMetrics& metrics);

}  // namespace velmora::platform
