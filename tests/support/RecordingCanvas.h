/*
 * Turns drawing calls into plain lists that a test can search afterwards. Each fill, stroke, text,
 * picture or pushed clip is appended to the list of its kind, and ShowsText and FindText read the
 * texts back. Order is kept within a list but not between lists. Nothing here empties them, so a
 * canvas painted twice holds both paints.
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
        platform::Colour colour;
        std::string fontFamily;
    };
    struct Fill {
        platform::Rect rect;
        platform::Colour colour;
    };
    struct Picture {
        platform::Rect rect;
        const void* owner = nullptr;
        int width = 0;
        int height = 0;
        // Shared ownership keeps the frame readable after the draw call has returned.
        std::shared_ptr<const platform::VideoFrame> frame;
    };

    void FillRect(platform::Rect rect, platform::Colour colour, float) override {
        fills.push_back({rect, colour});
    }
    void StrokeRect(platform::Rect rect, platform::Colour, float, float) override {
        strokes.push_back(rect);
    }
    void DrawText(platform::Rect box, std::string_view utf8, float fontSize,
                  platform::Colour colour, platform::TextAlign, platform::VerticalAlign,
                  std::string_view fontFamily) override {
        texts.push_back({box, std::string(utf8), fontSize, colour, std::string(fontFamily)});
    }
    void DrawVideoFrame(platform::Rect rect, const void* owner,
                        const std::shared_ptr<const platform::VideoFrame>& frame) override {
        // The size is copied from the frame here, so frame must not be null.
        pictures.push_back({rect, owner, frame->width, frame->height, frame});
    }
    void DrawImage(platform::Rect rect, const void* owner,
                   const std::shared_ptr<const platform::VideoFrame>& image, float) override {
        // Images join the video frames in one list, with no mark of which call made an entry.
        pictures.push_back({rect, owner, image->width, image->height, image});
    }
    void PushClip(platform::Rect rect) override { clips.push_back(rect); }
    // Pops leave no trace, so clips holds the rectangles pushed so far, not those in force.
    void PopClip() override {}

    bool ShowsText(const std::string& utf8) const { return FindText(utf8) != nullptr; }
    // Matches the whole string and returns the earliest drawn. The pointer leads into texts, so a
    // later DrawText can invalidate it.
    const Text* FindText(const std::string& utf8) const {
        for (const auto& text : texts) {
            if (text.utf8 == utf8) {
                return &text;
            }
        }
        return nullptr;
    }

    std::vector<Fill> fills;
    std::vector<platform::Rect> strokes;
    std::vector<Text> texts;
    std::vector<Picture> pictures;
    std::vector<platform::Rect> clips;
};

}  // namespace velmora::testing
