/*
 * Keeps a stack of items and paints the last one pushed as a bar: glossy ground, centred title and
 * an optional right button. Touch handling and drawing both take the button's place from the same
 * calculation on the top item and the frame, so what is seen and what can be hit agree. A press is
 * remembered from TouchBegan to TouchEnded, which darkens the button meanwhile, and the action
 * runs when both ends of the touch lie on it.
 */
#include "platform/views/NavigationBar.h"

#include <algorithm>
#include <cstdint>

#include "platform/views/Canvas.h"
#include "platform/views/TextMetrics.h"

namespace velmora::platform {
namespace {

constexpr float kEdgeInset = 5;

Colour Shaded(Colour c, float factor) {
    auto channel = [factor](std::uint8_t v) {
        // Clamped before the cast because factors above 1 can leave the byte range: 250 * 1.2 =
        // 300 becomes 255.
        return static_cast<std::uint8_t>(std::clamp(v * factor, 0.0f, 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

}  // namespace

void NavigationBar::PushNavigationItem(NavigationItem item, bool /*animated*/) {
    items_.push_back(std::move(item));
}

float NavigationBar::TitleSize() const {
    return std::clamp(frame.height * 0.5f, 12.0f, 20.0f);
}

std::optional<Rect> NavigationBar::RightButtonRect() const {
    const NavigationItem* item = TopItem();
    if (item == nullptr || !item->rightBarButtonItem) {
        return std::nullopt;
    }
    // A 44-point bar gives min(30, 34) = 30; a bar under 10 points gives 0 instead of a negative
    // height.
    float height = std::max(0.0f, std::min(30.0f, frame.height - 2 * kEdgeInset));
    float fontSize = height * 0.5f;
    // Wide enough for the title in the system font, as the estimate measures it.
    float width = std::max(
        48.0f, EstimatedTextMetrics().LineWidth(item->rightBarButtonItem->title, fontSize) + 20);
    return Rect{frame.width - kEdgeInset - width, (frame.height - height) / 2, width, height};
}

void NavigationBar::TouchBegan(ViewTree&, Point p) {
    auto button = RightButtonRect();
    buttonHeld_ = button && button->Contains(p);
}

void NavigationBar::TouchEnded(ViewTree&, Point p, bool inside) {
    // Read and cleared first, so the button is released on the early return too.
    bool held = buttonHeld_;
    buttonHeld_ = false;
    auto button = RightButtonRect();
    if (!held || !inside || !button || !button->Contains(p)) {
        return;
    }
    // The action may remove the bar; the view tree holds it until the touch is done.
    if (auto action = TopItem()->rightBarButtonItem->action) {
        action();
    }
}

void NavigationBar::Draw(Canvas& canvas, Rect rect) const {
    Colour tint =
        barStyle == BarStyle::Black && tintColour.IsClear() ? Colour::Black() : tintColour;
    // A lighter upper half over the tint, the platform's glossy bar.
    canvas.FillRect(rect, Shaded(tint, 0.85f), 0);
    canvas.FillRect({rect.x, rect.y, rect.width, rect.height / 2}, Shaded(tint, 1.2f), 0);
    canvas.FillRect({rect.x, rect.y + rect.height - 1, rect.width, 1}, Shaded(tint, 0.4f), 0);
    const NavigationItem* item = TopItem();
    if (item == nullptr) {
        return;
    }
    auto button = RightButtonRect();
    // Taken off both sides to keep the title centred in the whole bar: a 68-point button reserves
    // 78, leaving 164 of 320.
    float reserved = button ? button->width + 2 * kEdgeInset : 0;
    canvas.DrawText({rect.x + reserved, rect.y, rect.width - 2 * reserved, rect.height},
                    item->title, TitleSize(), Colour::White(), TextAlign::Centre,
                    VerticalAlign::Middle, {});
    if (button) {
        Rect at = button->Offset(rect.x, rect.y);
        Colour face = Shaded(tint, buttonHeld_ ? 0.5f : 0.75f);
        canvas.FillRect(at, face, 5);
        if (item->rightBarButtonItem->style == BarButtonItemStyle::Bordered) {
            canvas.StrokeRect(at, Shaded(tint, 0.35f), 1, 5);
        }
        canvas.DrawText(at, item->rightBarButtonItem->title, at.height * 0.5f, Colour::White(),
                        TextAlign::Centre, VerticalAlign::Middle, {});
    }
}

}  // namespace velmora::platform
