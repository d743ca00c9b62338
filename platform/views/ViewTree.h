#pragma once

#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/types/Geometry.h"
#include "platform/views/AlertView.h"
#include "platform/views/TextField.h"
#include "platform/views/TextMetrics.h"
#include "platform/views/View.h"

namespace velmora::platform {

enum class TouchPhase { Began, Moved, Ended };
enum class EditKey { Backspace, Return, Delete };

// The main view with its native overlays, the modal alerts over it and the one text field
// that takes the keys. Touches and keys from the desktop come in here first: what a
// native view or an alert does not take belongs to the main view (the engine).
// Main thread only.
class ViewTree {
  public:
    // The main view covers the screen: size in points.
    ViewTree(float width, float height);
    ViewTree(const ViewTree&) = delete;
    ViewTree& operator=(const ViewTree&) = delete;

    View& MainView() { return *main_; }
    // The view with the tag in the main view's tree (the main view itself excluded).
    View* ViewWithTag(int tag);
    // Ends the editing of a text field in view's subtree first, then removes it.
    void RemoveView(View& view);

    // How the painter sets text, for the views that break theirs into lines; none goes
    // back to an estimate.
    void SetTextMetrics(std::shared_ptr<TextMetrics> metrics);

    // Shows an alert laid out and centred over everything; the latest one takes the input.
    void ShowAlert(std::shared_ptr<AlertView> alert);
    const std::vector<std::shared_ptr<AlertView>>& Alerts() const { return alerts_; }
    AlertView* TopAlert() const { return alerts_.empty() ? nullptr : alerts_.back().get(); }
    AlertView* AlertWithTag(int tag) const;
    // Closes the alert, then tells its delegate. Does nothing for an alert not shown or
    // an index it has no button for.
    void ClickAlertButton(AlertView& alert, int buttonIndex);

    // The first responder: the text field that takes typed text, or nullptr.
    TextField* FirstResponder() const;
    void BeginEditing(TextField& field);
    void EndEditing();
    void TypeText(std::string_view utf8);
    // To the editing text field; without one, to the frontmost overlay that takes it.
    // While an alert is shown no overlay gets a key.
    void PressKey(EditKey key);

    // One finger at p, in main-view points. True when a native view or an alert took
    // the touch; false hands it to the main view. Moves and the end go where the touch
    // began; while an alert is shown nothing reaches the main view.
    bool Touch(TouchPhase phase, Point p);

    // The mouse wheel at p: the frontmost view there that scrolls, or one of its parents,
    // takes it; nothing while an alert is shown. True when a view took it.
    bool Wheel(Point p, float notches);

    // Draws the overlays in tree order, then the latest alert over a dimmed screen.
    void Paint(Canvas& canvas) const;

    // Moves the view's frame to `to` over the duration from start, easing in and out, from
    // where it stands; a new animation of the same view takes over from the running one.
    // The frame changes in Advance.
    void AnimateFrame(
        View& view, Rect to, std::chrono::milliseconds duration,
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());
    // Sets every animated frame to where it stands at now; a finished animation ends.
    void Advance(std::chrono::steady_clock::time_point now);
    // Where the view's frame is going: the end of its running animation, else its frame.
    Rect TargetFrame(const View& view) const;

  private:
    struct Animation {
        std::weak_ptr<View> view;
        Rect from;
        Rect to;
        std::chrono::steady_clock::time_point start;
        std::chrono::milliseconds duration;
    };

    enum class TouchOwner { None, MainView, NativeView, Swallowed };

    void EndEditingWithin(const View& subtree);
    void OfferKey(EditKey key);

    std::shared_ptr<View> main_;
    std::shared_ptr<TextMetrics> metrics_ = std::make_shared<EstimatedTextMetrics>();
    std::vector<std::shared_ptr<AlertView>> alerts_;
    std::weak_ptr<View> firstResponder_;
    TouchOwner touchOwner_ = TouchOwner::None;
    std::weak_ptr<View> touchTarget_;
    std::vector<Animation> animations_;
};

}  // namespace velmora::platform
