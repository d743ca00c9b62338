/*
 * Appends the draw calls it gets to four lists, in call order, and paints nothing. Code under test
 * draws on it, and the test then reads the lists or asks ShowsText. Nothing here empties the
 * lists, so a second drawing adds to the first unless the test clears them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/views/Canvas.h"

namespace velmora::testing {

// A canvas that keeps what was drawn, so a test can read what is on screen.
class RecordingCanvas final : public platform::Canvas {
  public:
    struct Text {
        platform::Rect box;
        std::string utf8;
        float fontSize = 0;
    };
    struct Picture {
        platform::Rect rect;
        const void* owner = nullptr;
        int width = 0;
        int height = 0;
    };

    void FillRect(platform::Rect rect, platform::Colour, float) override { fills.push_back(rect); }
    void StrokeRect(platform::Rect rect, platform::Colour, float, float) override {
        strokes.push_back(rect);
    }
    void DrawText(platform::Rect box, std::string_view utf8, float fontSize, platform::Colour,
                  platform::TextAlign, platform::VerticalAlign) override {
        // The text is copied because the view may not outlive the call.
        texts.push_back({box, std::string(utf8), fontSize});
    }
    void DrawVideoFrame(platform::Rect rect, const void* owner,
                        const std::shared_ptr<const platform::VideoFrame>& frame) override {
        // The frame must not be null. Its size is kept but not the frame itself, so recording does
        // not prolong its life.
        pictures.push_back({rect, owner, frame->width, frame->height});
    }

    // Compares whole strings: a part of a drawn text is not found.
    bool ShowsText(const std::string& utf8) const {
        for (const auto& text : texts) {
            if (text.utf8 == utf8) {
                return true;
            }
        }
        return false;
    }

    std::vector<platform::Rect> fills;
    std::vector<platform::Rect> strokes;
    std::vector<Text> texts;
    std::vector<Picture> pictures;
};

}  // namespace velmora::testing
