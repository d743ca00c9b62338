/*
 * Keeps the links between views, finds views by tag or point and draws a plain view. A view's
 * parent_ and its place in the parent's subviews_ are two sides of one link, which InsertSubview
 * and RemoveFromParent change together. Frames are relative to the parent, so HitTest subtracts
 * origins on the way down and FrameInRoot adds them on the way up.
 */
#include "platform/views/View.h"

#include <algorithm>

#include "platform/views/Canvas.h"

namespace velmora::platform {

void View::AddSubview(std::shared_ptr<View> view) {
    InsertSubview(std::move(view), subviews_.size());
}

void View::InsertSubview(std::shared_ptr<View> view, std::size_t index) {
    // Taking in an ancestor would close a ring: the walks along parent_ would not end, and the
    // views would own each other.
    if (!view || view.get() == this || IsDescendantOf(*view)) {
        return;
    }
    view->RemoveFromParent();
    // Clamped after the removal, which shortens this list if the view was already in it: adding
    // the first of 3 subviews again passes index 3 when only 2 are left.
    index = std::min(index, subviews_.size());
    view->parent_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
}

void View::RemoveFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->subviews_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
    // Cleared before the erase, since this view may be destroyed when keep goes out of scope.
    parent_ = nullptr;
    if (it != siblings.end()) {
        // The caller may hold the last other reference; erase only after the move.
        std::shared_ptr<View> keep = std::move(*it);
        siblings.erase(it);
    }
}

View* View::ViewWithTag(int wanted) {
    if (tag == wanted) {
        return this;
    }
    for (const auto& child : subviews_) {
        if (View* found = child->ViewWithTag(wanted)) {
            return found;
        }
    }
    return nullptr;
}

bool View::IsDescendantOf(const View& ancestor) const {
    for (const View* v = parent_; v != nullptr; v = v->parent_) {
        if (v == &ancestor) {
            return true;
        }
    }
    return false;
}

View* View::HitTest(Point p) {
    // Each of these rules out the whole subtree, so a subview reaching beyond its parent's frame
    // can't be touched there.
    if (hidden || !userInteractionEnabled || !frame.Contains(p)) {
        return nullptr;
    }
    Point local{p.x - frame.x, p.y - frame.y};
    // Backwards, because the last subview is drawn on top.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (View* hit = (*it)->HitTest(local)) {
            return hit;
        }
    }
    return TakesTouches() ? this : nullptr;
}

// A frame at (5, 5) in a parent at (10, 20) under a root at (0, 0) gives (15, 25).
Rect View::FrameInRoot() const {
    Rect rect = frame;
    for (const View* v = parent_; v != nullptr; v = v->parent_) {
        rect = rect.Offset(v->frame.x, v->frame.y);
    }
    return rect;
}

void View::Draw(Canvas& canvas, Rect rect) const {
    DrawBackground(canvas, rect);
    DrawBorder(canvas, rect);
}

void View::DrawBackground(Canvas& canvas, Rect rect) const {
    if (!backgroundColour.IsClear()) {
        canvas.FillRect(rect, backgroundColour, cornerRadius);
    }
}

void View::DrawBorder(Canvas& canvas, Rect rect) const {
    if (borderWidth > 0 && !borderColour.IsClear()) {
        canvas.StrokeRect(rect, borderColour, borderWidth, cornerRadius);
    }
}

}  // namespace velmora::platform
