/*
 * Routes touches, keys and the wheel to overlays, alerts and the edited text field, and paints and
 * animates them. A touch is given an owner when it begins and keeps it until it ends; keys go to
 * the first responder before the overlays. The field, the touch target and the animated views are
 * held weakly, so a view that has gone is passed over. Callbacks run in the middle of these
 * methods and may call back into the tree, so state is mostly updated before they are called.
 */
#include "platform/views/ViewTree.h"

#include <algorithm>
#include <functional>

#include "platform/views/Canvas.h"

namespace velmora::platform {
namespace {

constexpr Colour kDimColour{0, 0, 0, 110};

// origin is the parent's top left corner in main-view points. A parent is drawn before its
// children, and a hidden view takes its whole subtree with it.
void PaintSubtree(const View& view, Canvas& canvas, Point origin) {
    if (view.hidden) {
        return;
    }
    Rect rect = view.frame.Offset(origin.x, origin.y);
    view.Draw(canvas, rect);
    for (const auto& child : view.Subviews()) {
        PaintSubtree(*child, canvas, {rect.x, rect.y});
    }
}

}  // namespace

ViewTree::ViewTree(float width, float height)
    : main_(std::make_shared<View>(Rect{0, 0, width, height})) {}

// Shown alerts are not searched; they are kept apart from the main view's tree, and AlertWithTag
// finds them.
View* ViewTree::ViewWithTag(int tag) {
    for (const auto& child : main_->Subviews()) {
        if (View* found = child->ViewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void ViewTree::RemoveView(View& view) {
    // Comes first because the removal may drop the last reference to the view, after which its
    // subtree could not be examined.
    EndEditingWithin(view);
    view.RemoveFromParent();
}

void ViewTree::EndEditingWithin(const View& subtree) {
    TextField* field = FirstResponder();
    if (field != nullptr && (field == &subtree || field->IsDescendantOf(subtree))) {
        EndEditing();
    }
}

void ViewTree::SetTextMetrics(std::shared_ptr<TextMetrics> metrics) {
    // metrics_ is thus never null, which ShowAlert relies on when it dereferences it.
    metrics_ = metrics ? std::move(metrics) : std::make_shared<EstimatedTextMetrics>();
}

void ViewTree::ShowAlert(std::shared_ptr<AlertView> alert) {
    // An alert already shown keeps its place in the order; it is not brought to the front.
    if (!alert || std::find(alerts_.begin(), alerts_.end(), alert) != alerts_.end()) {
        return;
    }
    // Must come before the centring, which reads the alert's size.
    alert->LayOut(*metrics_);
    const Rect& screen = main_->frame;
    // The cast drops the fraction so that the alert sits on whole points: 275 wide on a screen of
    // 320 gives 22, not 22.5.
    alert->frame.x = static_cast<float>(static_cast<int>((screen.width - alert->frame.width) / 2));
    alert->frame.y =
        static_cast<float>(static_cast<int>((screen.height - alert->frame.height) / 2));
    alerts_.push_back(std::move(alert));
}

AlertView* ViewTree::AlertWithTag(int tag) const {
    for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it) {
        if ((*it)->tag == tag) {
            return it->get();
        }
    }
    return nullptr;
}

void ViewTree::ClickAlertButton(AlertView& alert, int buttonIndex) {
    auto it = std::find_if(alerts_.begin(), alerts_.end(),
                           [&](const auto& shown) { return shown.get() == &alert; });
    if (it == alerts_.end() || buttonIndex < 0 ||
        buttonIndex >= static_cast<int>(alert.Buttons().size())) {
        return;
    }
    // Keeps the alert alive past the erase, as alerts_ may hold the last reference and the
    // delegate is still handed the alert.
    std::shared_ptr<AlertView> closing = *it;
    EndEditingWithin(alert);
    alerts_.erase(it);
    // By now the alert is off the list, so the delegate can show another one, or this one again.
    if (closing->clickedButton) {
        closing->clickedButton(*closing, buttonIndex);
    }
}

TextField* ViewTree::FirstResponder() const {
    // The cast holds because BeginEditing alone fills firstResponder_, and with a TextField.
    return static_cast<TextField*>(firstResponder_.lock().get());
}

void ViewTree::BeginEditing(TextField& field) {
    // A second tap on the edited field ends here, so it neither clears the text nor tells the
    // delegate again.
    if (FirstResponder() == &field) {
        return;
    }
    EndEditing();
    // Needs a field owned by a shared_ptr; otherwise the weak pointer is empty and FirstResponder
    // finds no field.
    firstResponder_ = field.weak_from_this();
    field.editing_ = true;
    if (field.clearsOnBeginEditing) {
        field.text.clear();
    }
    if (field.didBeginEditing) {
        field.didBeginEditing(field);
    }
}

void ViewTree::EndEditing() {
    auto held = firstResponder_.lock();
    // Reset before the delegate is called, so that a delegate calling EndEditing again finds no
    // field and returns. held keeps the field alive through the call.
    firstResponder_.reset();
    if (!held) {
        return;
    }
    auto& field = static_cast<TextField&>(*held);
    field.editing_ = false;
    if (field.didEndEditing) {
        field.didEndEditing(field);
    }
}

void ViewTree::TypeText(std::string_view utf8) {
    if (TextField* field = FirstResponder()) {
        field->text.append(utf8);
    }
}

void ViewTree::PressKey(EditKey key) {
    auto held = firstResponder_.lock();
    if (!held) {
        // With an alert up and no field in editing, the key is dropped.
        if (alerts_.empty()) {
            OfferKey(key);
        }
        return;
    }
    auto& field = static_cast<TextField&>(*held);
    switch (key) {
        case EditKey::Backspace:
            // Drops the last whole UTF-8 character.
            while (!field.text.empty()) {
                char last = field.text.back();
                field.text.pop_back();
                // The first byte of a character ends the loop: for "aé" the two bytes of é go, the
                // second one first, and "a" stays.
                if ((last & 0xC0) != 0x80) {
                    break;
                }
            }
            break;
        case EditKey::Return:
            if (field.shouldReturn) {
                field.shouldReturn(field);
            }
            break;
        case EditKey::Delete:
            // Deletes after the caret, which stands at the end of the text.
            break;
    }
}

void ViewTree::OfferKey(EditKey key) {
    // Frontmost first; each view is held, since acting on a key may remove views.
    std::vector<std::shared_ptr<View>> order;
    // A std::function, because the lambda has to call itself by name. Parents are collected before
    // their children, so A with child B, followed by sibling C, gives A, B, C, and the key is
    // offered to C, B, A.
    std::function<void(const std::shared_ptr<View>&)> collect = [&](const auto& view) {
        if (view->hidden) {
            return;
        }
        order.push_back(view);
        for (const auto& child : view->Subviews()) {
            collect(child);
        }
    };
    for (const auto& child : main_->Subviews()) {
        collect(child);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->KeyPressed(*this, key)) {
            return;
        }
    }
}

bool ViewTree::Touch(TouchPhase phase, Point p) {
    if (phase == TouchPhase::Began) {
        touchTarget_.reset();
        View* hit = nullptr;
        if (AlertView* alert = TopAlert()) {
            hit = alert->HitTest(p);
            // Beside the alert the touch has no target but still counts as taken, which keeps it
            // from the main view.
            touchOwner_ = hit ? TouchOwner::NativeView : TouchOwner::Swallowed;
        } else {
            // The main view is a plain View, which takes no touches itself, so nullptr here means
            // that no overlay wants the touch.
            hit = main_->HitTest(p);
            touchOwner_ = hit ? TouchOwner::NativeView : TouchOwner::MainView;
        }
        if (hit) {
            touchTarget_ = hit->weak_from_this();
            Rect at = hit->FrameInRoot();
            hit->TouchBegan(*this, {p.x - at.x, p.y - at.y});
        }
    } else if (touchOwner_ == TouchOwner::NativeView) {
        // The target may have gone meanwhile (an alert closed by the program).
        if (auto target = touchTarget_.lock()) {
            Rect at = target->FrameInRoot();
            Point local{p.x - at.x, p.y - at.y};
            if (phase == TouchPhase::Moved) {
                target->TouchMoved(*this, local);
            } else {
                // The frame at the end of the touch decides whether it is a tap, so a view that
                // has moved from under the finger gets inside false. target holds the view during
                // the call, which may remove it.
                target->TouchEnded(*this, local, at.Contains(p));
            }
        }
    }
    // Worked out before the owner is reset, so that the end of a touch gets the same answer as its
    // start. It stays true if the target has gone, and the rest of the touch does not fall to the
    // main view.
    bool taken = touchOwner_ != TouchOwner::MainView && touchOwner_ != TouchOwner::None;
    if (phase == TouchPhase::Ended) {
        touchOwner_ = TouchOwner::None;
        touchTarget_.reset();
    }
    return taken;
}

bool ViewTree::Wheel(Point p, float notches) {
    if (TopAlert() != nullptr) {
        return true;
    }
    // Starts from the frontmost view that takes touches and climbs; the main view ends the walk
    // and is not asked.
    for (View* view = main_->HitTest(p); view != nullptr && view != main_.get();
         view = view->Parent()) {
        if (view->Wheel(notches)) {
            return true;
        }
    }
    return false;
}

void ViewTree::AnimateFrame(View& view, Rect to, std::chrono::milliseconds duration,
                            std::chrono::steady_clock::time_point start) {
    // Leaves a view at most one animation; two would both set its frame in Advance, and
    // TargetFrame would return the older one's end.
    std::erase_if(animations_,
                  [&view](const Animation& running) { return running.view.lock().get() == &view; });
    animations_.push_back({view.weak_from_this(), view.frame, to, start, duration});
}

void ViewTree::Advance(std::chrono::steady_clock::time_point now) {
    for (const Animation& animation : animations_) {
        if (auto view = animation.view.lock()) {
            const float elapsed = std::chrono::duration<float>(now - animation.start).count();
            const float length = std::chrono::duration<float>(animation.duration).count();
            // Before its start an animation stands at 0, and a duration of zero goes straight to 1
            // without a division.
            const float t = length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f;
            // Slow at both ends: a quarter of the way in time gives 0.15625 of the way in
            // distance, half gives 0.5. From x 0 to 100 that is 15.625, then 50.
            const float eased = t * t * (3 - 2 * t);
            auto between = [eased](float a, float b) { return a + (b - a) * eased; };
            // At the end the target is copied as it is, free of rounding from the blend.
            view->frame = t >= 1 ? animation.to
                                 : Rect{between(animation.from.x, animation.to.x),
                                        between(animation.from.y, animation.to.y),
                                        between(animation.from.width, animation.to.width),
                                        between(animation.from.height, animation.to.height)};
        }
    }
    // Runs after the loop, so an animation whose time ran out since the last call still moves its
    // view the last step.
    std::erase_if(animations_, [now](const Animation& animation) {
        return animation.view.expired() || now - animation.start >= animation.duration;
    });
}

Rect ViewTree::TargetFrame(const View& view) const {
    for (const Animation& animation : animations_) {
        if (animation.view.lock().get() == &view) {
            return animation.to;
        }
    }
    return view.frame;
}

void ViewTree::Paint(Canvas& canvas) const {
    Point origin{main_->frame.x, main_->frame.y};
    for (const auto& child : main_->Subviews()) {
        PaintSubtree(*child, canvas, origin);
    }
    if (alerts_.empty()) {
        return;
    }
    canvas.FillRect({0, 0, main_->frame.width, main_->frame.height}, kDimColour, 0);
    // Like the platform, one alert at a time: the latest; the others wait behind it.
    PaintSubtree(*alerts_.back(), canvas, {0, 0});
}

}  // namespace velmora::platform
