/*
 * Lays out, draws and hit-tests a modal alert. LayOut wraps the message and stores its line count
 * and line height, from which the button positions and the frame's height follow. Drawing and
 * touches both take their button rectangles from ButtonRect, so what is seen and what reacts
 * agree. After a change to subviews or text metrics the frame is right again only once LayOut has
 * run.
 */
#include "platform/views/AlertView.h"

#include <algorithm>

#include "platform/views/Canvas.h"
#include "platform/views/ViewTree.h"

namespace velmora::platform {
namespace {

constexpr float kWidth = 284;
constexpr float kPadding = 12;
constexpr float kTitleHeight = 24;
constexpr float kTitleSize = 17;
constexpr float kMessageSize = 15;
constexpr float kLineHeight = 19;
constexpr float kButtonHeight = 44;
constexpr Colour kPanelColour{236, 236, 240, 245};
constexpr Colour kTextColour{20, 20, 20, 255};
constexpr Colour kButtonColour{0, 110, 230, 255};
constexpr Colour kLineColour{190, 190, 196, 255};

}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     std::optional<std::string> cancelButton, std::vector<std::string> otherButtons)
    : title_(std::move(title)), message_(std::move(message)) {
    // Goes in first, which gives the cancel button index 0; without one, the first other button
    // has that index.
    if (cancelButton) {
        buttons_.push_back(std::move(*cancelButton));
    }
    for (auto& button : otherButtons) {
        buttons_.push_back(std::move(button));
    }
    backgroundColour = kPanelColour;
    cornerRadius = 10;
    EstimatedTextMetrics estimate;  // until the tree that shows it lays it out again
    LayOut(estimate);
}

int AlertView::ButtonIndex(const std::string& buttonTitle) const {
    auto it = std::find(buttons_.begin(), buttons_.end(), buttonTitle);
    return it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
}

float AlertView::MessageHeight() const {
    return static_cast<float>(messageLines_) * lineHeight_;
}

float AlertView::ButtonsTop() const {
    float contentBottom = kPadding + kTitleHeight + 4 + MessageHeight();
    for (const auto& child : Subviews()) {
        contentBottom = std::max(contentBottom, child->frame.y + child->frame.height);
    }
    return contentBottom + kPadding;
}

void AlertView::LayOut(TextMetrics& metrics) {
    wrappedMessage_.clear();
    messageLines_ = 0;
    if (!message_.empty()) {
        for (const std::string& line :
             WrapText(message_, kWidth - 2 * kPadding, kMessageSize, metrics)) {
            wrappedMessage_ += (wrappedMessage_.empty() ? "" : "\n") + line;
            ++messageLines_;
        }
    }
    // Must be set, like the line count, before ButtonsTop is called below, because MessageHeight
    // multiplies the two.
    lineHeight_ = std::max(kLineHeight, metrics.LineHeight(kMessageSize));
    // Two buttons share a row, as the platform lays them out; more are stacked.
    std::size_t rows = buttons_.size() == 2 ? 1 : buttons_.size();
    frame.width = kWidth;
    frame.height = ButtonsTop() + static_cast<float>(rows) * kButtonHeight;
}

// Two buttons are 142 wide each, the second starting at x = 142. Otherwise button 2 of three lies
// 88 below the top of the first.
Rect AlertView::ButtonRect(int index) const {
    float top = ButtonsTop();
    if (buttons_.size() == 2) {
        return {index * kWidth / 2, top, kWidth / 2, kButtonHeight};
    }
    return {0, top + static_cast<float>(index) * kButtonHeight, kWidth, kButtonHeight};
}

void AlertView::TouchEnded(ViewTree& tree, Point p, bool inside) {
    if (!inside) {
        return;
    }
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        if (ButtonRect(i).Contains(p)) {
            // The click closes the alert, so the loop ends here and touches nothing of it
            // afterwards.
            tree.ClickAlertButton(*this, i);
            return;
        }
    }
}

void AlertView::Draw(Canvas& canvas, Rect rect) const {
    View::Draw(canvas, rect);
    canvas.DrawText({rect.x + kPadding, rect.y + kPadding, rect.width - 2 * kPadding, kTitleHeight},
                    title_, kTitleSize, kTextColour, TextAlign::Centre, VerticalAlign::Middle, {});
    if (messageLines_ > 0) {
        canvas.DrawText({rect.x + kPadding, rect.y + kPadding + kTitleHeight + 4,
                         rect.width - 2 * kPadding, MessageHeight()},
                        wrappedMessage_, kMessageSize, kTextColour, TextAlign::Centre,
                        VerticalAlign::Top, {});
    }
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        // ButtonRect answers in the alert's own coordinates; the offset moves it to where the
        // alert is drawn in the main view.
        Rect button = ButtonRect(i).Offset(rect.x, rect.y);
        canvas.FillRect({button.x, button.y, button.width, 1}, kLineColour, 0);
        // Only a shared row needs a vertical line, drawn at the left edge of its second button.
        if (buttons_.size() == 2 && i == 1) {
            canvas.FillRect({button.x, button.y, 1, button.height}, kLineColour, 0);
        }
        canvas.DrawText(button, buttons_[static_cast<std::size_t>(i)], kTitleSize, kButtonColour,
                        TextAlign::Centre, VerticalAlign::Middle, {});
    }
}

}  // namespace velmora::platform
