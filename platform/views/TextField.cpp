/*
 * Draws a one-line text entry and answers taps on it. A tap either empties the text or asks the
 * ViewTree to start editing; the tree sets editing_, which both the drawing and the next tap read.
 * Drawing and tapping share ClearButtonRect, so the button is hit where it is seen.
 */
#include "platform/views/TextField.h"

#include <algorithm>

#include "platform/views/Canvas.h"
#include "platform/views/ViewTree.h"

namespace velmora::platform {
namespace {

constexpr Colour kPlaceholderColour{160, 160, 160, 255};
constexpr Colour kBorderColour{120, 120, 120, 255};
constexpr Colour kEditingColour{70, 130, 230, 255};
constexpr float kInset = 4;

// Counts the bytes that don't continue a UTF-8 character, those not of the form 10xxxxxx: "aé" has
// three bytes but counts 2.
std::size_t CodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// A field 200 wide and 30 high gets a side of 19 at x 179, y 5.5, which leaves 2 points to the
// right edge.
Rect TextField::ClearButtonRect() const {
    float side = std::min(frame.height, 19.0f);
    return {frame.width - side - 2, (frame.height - side) / 2, side, side};
}

void TextField::TouchEnded(ViewTree& tree, Point p, bool inside) {
    if (!inside) {
        return;
    }
    // The same condition as showClear in Draw, so a button that isn't drawn can't be hit. The
    // field stays in editing after its text is emptied.
    if (editing_ && showsClearButtonWhileEditing && !text.empty() &&
        ClearButtonRect().Contains(p)) {
        text.clear();
        return;
    }
    tree.BeginEditing(*this);
}

void TextField::Draw(Canvas& canvas, Rect rect) const {
    View::Draw(canvas, rect);
    if (editing_) {
        // Stands in for the platform's caret: the field that takes the keys is outlined.
        canvas.StrokeRect(rect, kEditingColour, 2, std::max(cornerRadius, 5.0f));
    } else if (borderStyle == BorderStyle::RoundedRect) {
        canvas.StrokeRect(rect, kBorderColour, 1, std::max(cornerRadius, 5.0f));
    }
    Rect box{rect.x + kInset, rect.y, rect.width - 2 * kInset, rect.height};
    bool showClear = editing_ && showsClearButtonWhileEditing && !text.empty();
    if (showClear) {
        // In a field 200 wide the text box shrinks from 192 to 171, so it ends at 175, 4 points
        // before the button.
        box.width -= ClearButtonRect().width + 2;
    }
    if (text.empty()) {
        canvas.DrawText(box, placeholder, fontSize, kPlaceholderColour, TextAlign::Left,
                        VerticalAlign::Middle, fontName);
    } else {
        std::string shown = secureTextEntry ? std::string(CodePoints(text), '*') : text;
        canvas.DrawText(box, shown, fontSize, textColour, TextAlign::Left, VerticalAlign::Middle,
                        fontName);
    }
    if (showClear) {
        Rect button = ClearButtonRect().Offset(rect.x, rect.y);
        canvas.FillRect(button, kPlaceholderColour, button.width / 2);
        canvas.DrawText(button, "x", fontSize * 0.8f, Colour::White(), TextAlign::Centre,
                        VerticalAlign::Middle, {});
    }
}

}  // namespace velmora::platform
