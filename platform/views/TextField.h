#pragma once

#include <functional>
#include <string>

#include "platform/views/View.h"

namespace velmora::platform {

enum class BorderStyle { None, RoundedRect };

// A one-line text entry. A tap makes it the tree's first responder (editing); typed text
// and keys reach it through the ViewTree while it is. Main thread only.
class TextField final : public View {
  public:
    using View::View;

    std::string text;         // UTF-8
    std::string placeholder;  // shown while the text is empty
    std::string fontName;     // a font family (FontFiles); empty for the system font
    float fontSize = 16;
    Colour textColour = Colour::Black();
    BorderStyle borderStyle = BorderStyle::None;
    bool clearsOnBeginEditing = false;
    bool showsClearButtonWhileEditing = false;
    // Drawn as one bullet per character.
    bool secureTextEntry = false;

    // The delegate. The return key calls shouldReturn and does nothing else; ending the
    // editing is the delegate's choice (ViewTree::EndEditing).
    std::function<void(TextField&)> didBeginEditing;
    std::function<void(TextField&)> didEndEditing;
    std::function<bool(TextField&)> shouldReturn;

    bool IsEditing() const { return editing_; }

    bool TakesTouches() const override { return true; }
    void TouchEnded(ViewTree& tree, Point p, bool inside) override;
    void Draw(Canvas& canvas, Rect rect) const override;

    // The clear button's area, in the field's own coordinates.
    Rect ClearButtonRect() const;

  private:
    friend class ViewTree;
    bool editing_ = false;
};

}  // namespace velmora::platform
