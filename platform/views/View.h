#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/types/Geometry.h"

namespace velmora::platform {

class Canvas;
class ViewTree;
enum class EditKey;

// A native view over the main view, found again by its integer tag. A plain View is a
// container: it draws its background and border and holds subviews, frontmost last.
// Views are made with std::make_shared; a parent owns its subviews, and any other holder
// (a capture thread feeding a VideoView) keeps its view alive by its own shared_ptr.
// Main thread only, unless a subclass says otherwise.
class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(Rect frame = {}) : frame(frame) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // In the parent's coordinates, points.
    Rect frame;
    int tag = 0;
    bool hidden = false;
    // Off: touches pass through to the view below, and finally to the engine.
    bool userInteractionEnabled = true;
    Colour backgroundColour = Colour::Clear();
    Colour borderColour = Colour::Clear();
    float borderWidth = 0;
    float cornerRadius = 0;

    View* Parent() const { return parent_; }
    const std::vector<std::shared_ptr<View>>& Subviews() const { return subviews_; }

    // Adds on top of the other subviews; a view that has a parent leaves it first.
    void AddSubview(std::shared_ptr<View> view);
    // Inserts at index (0 is behind every other subview); past the end means on top.
    void InsertSubview(std::shared_ptr<View> view, std::size_t index);
    // Does nothing for a view without a parent.
    void RemoveFromParent();

    // This view when it carries the tag, else the first descendant that does, depth
    // first in subview order; nullptr when none.
    View* ViewWithTag(int tag);
    bool IsDescendantOf(const View& ancestor) const;

    // The frontmost view at p (in the parent's coordinates) in this subtree that takes
    // touches; nullptr when the touch belongs to the view below.
    View* HitTest(Point p);
    Rect FrameInRoot() const;

    // Touch handling of views that take touches; points in the view's own coordinates.
    virtual bool TakesTouches() const { return false; }
    virtual void TouchBegan(ViewTree&, Point) {}
    virtual void TouchMoved(ViewTree&, Point) {}
    // inside: the touch ended within the view's bounds, a tap.
    virtual void TouchEnded(ViewTree&, Point, bool /*inside*/) {}
    // A key that no text field takes, offered to the frontmost views first; true when
    // this view acted on it.
    virtual bool KeyPressed(ViewTree&, EditKey) { return false; }
    // The mouse wheel over the view: notches, positive away from the user. False leaves
    // it to the view's parent.
    virtual bool Wheel(float /*notches*/) { return false; }

    // Draws this view (not its subviews) at rect, its frame in main-view points.
    virtual void Draw(Canvas& canvas, Rect rect) const;

  protected:
    // The two layers of a plain view's drawing, for views that draw between them.
    void DrawBackground(Canvas& canvas, Rect rect) const;
    void DrawBorder(Canvas& canvas, Rect rect) const;

  private:
    View* parent_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
};

}  // namespace velmora::platform
