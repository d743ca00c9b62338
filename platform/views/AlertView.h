#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/TextMetrics.h"
#include "platform/views/View.h"

namespace velmora::platform {

// A modal alert: a title, a message and a row of buttons. The cancel button, when there
// is one, has index 0 and the other buttons follow in order. Any button closes the alert
// (ViewTree::ClickAlertButton), then tells the delegate which one was pressed. Subviews
// (a text field) lie in the alert's own coordinates. Main thread only.
class AlertView final : public View {
  public:
    AlertView(std::string title, std::string message, std::optional<std::string> cancelButton,
              std::vector<std::string> otherButtons);

    const std::string& Title() const { return title_; }
    const std::string& Message() const { return message_; }
    const std::vector<std::string>& Buttons() const { return buttons_; }
    // -1 when no button has that title.
    int ButtonIndex(const std::string& buttonTitle) const;

    // Called after the alert has closed; none means the button only closes it.
    std::function<void(AlertView&, int buttonIndex)> clickedButton;

    // Sizes the frame to the content (title, message, subviews, buttons), the message
    // broken into lines that the metrics say fit the width; the tree centres it.
    void LayOut(TextMetrics& metrics);
    // In the alert's own coordinates.
    Rect ButtonRect(int index) const;

    bool TakesTouches() const override { return true; }
    void TouchEnded(ViewTree& tree, Point p, bool inside) override;
    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    float MessageHeight() const;
    float ButtonsTop() const;

    std::string title_;
    std::string message_;
    std::vector<std::string> buttons_;
    // The message as laid out, its lines joined by line feeds for drawing.
    std::string wrappedMessage_;
    std::size_t messageLines_ = 0;
    float lineHeight_ = 0;
};

}  // namespace velmora::platform
