#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/View.h"

namespace velmora::platform {

enum class BarStyle { Default, Black };
enum class BarButtonItemStyle { Plain, Bordered };

struct BarButtonItem {
    std::string title;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    // Runs when a tap on the button ends on it.
    std::function<void()> action;
};

struct NavigationItem {
    std::string title;
    std::optional<BarButtonItem> rightBarButtonItem;
};

// A bar across the top of a screen: the top item's title in the middle and its right
// button at the right edge, on the bar's tint. Main thread only.
class NavigationBar final : public View {
  public:
    using View::View;

    BarStyle barStyle = BarStyle::Default;
    Colour tintColour{120, 130, 150, 255};

    // The bar shows the last item pushed. Nothing here animates.
    void PushNavigationItem(NavigationItem item, bool animated);
    const NavigationItem* TopItem() const { return items_.empty() ? nullptr : &items_.back(); }
    // The top item's right button, in the bar's own coordinates; none without one.
    std::optional<Rect> RightButtonRect() const;

    bool TakesTouches() const override { return true; }
    void TouchBegan(ViewTree& tree, Point p) override;
    void TouchEnded(ViewTree& tree, Point p, bool inside) override;
    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    float TitleSize() const;

    std::vector<NavigationItem> items_;
    bool buttonHeld_ = false;
};

}  // namespace velmora::platform
