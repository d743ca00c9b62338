/*
 * Draws a world picture that wraps from east to west, with pins on top, and pans it by touch. The
 * state is a centre and a longitude span; the scale is derived from the span and the frame's width
 * on each use. Changes to the centre end in KeepLatitudeInside, and its longitude stays in [-180,
 * 180), which Draw relies on when it places the copies.
 */
#include "platform/views/MapView.h"

#include <algorithm>
#include <cmath>

#include "platform/views/Canvas.h"

namespace velmora::platform {
namespace {

constexpr Colour kOcean{14, 32, 72, 255};
constexpr Colour kPinHead{214, 32, 38, 255};
constexpr Colour kPinNeedle{70, 70, 70, 255};
constexpr Colour kTitle{255, 255, 255, 255};
constexpr Colour kTitleShadow{0, 0, 0, 200};
constexpr float kHeadRadius = 4;
constexpr float kNeedle = 8;
constexpr float kTitleSize = 9;

// d in [-180, 180).
double Wrapped(double degrees) {
    // 190 becomes 190 - 360 = -170, and 180 becomes -180.
    return degrees - 360 * std::floor((degrees + 180) / 360);
}

}  // namespace

MapView::MapView(Rect frame, std::shared_ptr<const VideoFrame> world)
    : View(frame), world_(std::move(world)) {
    backgroundColour = kOcean;
}

void MapView::SetRegion(const MapRegion& region) {
    // The lower bound keeps the scale's division away from zero. The span is set before the centre
    // because the latitude limit depends on it; latitudeDelta is not used.
    longitudeSpan_ = std::clamp(region.longitudeDelta, 1e-6, 360.0);
    SetCenterCoordinate(region.centre, false);
}

void MapView::SetCenterCoordinate(MapCoordinate centre, bool) {
    centre_ = {centre.latitude, Wrapped(centre.longitude)};
    KeepLatitudeInside();
}

void MapView::AddAnnotation(PointAnnotation annotation) {
    annotations_.push_back(std::move(annotation));
}

void MapView::RemoveAnnotations() {
    annotations_.clear();
}

double MapView::PointsPerDegree() const {
    return frame.width / longitudeSpan_;
}

// The picture never leaves a band above or below it while it is taller than the view, and
// stays centred while it is not.
void MapView::KeepLatitudeInside() {
    // In a view of 480 x 320 with a span of 180, half the view is 60 degrees, so the centre may go
    // 30 either way. With a span of 360 it is 120, which leaves no room and holds the centre at 0.
    const double halfView = frame.height / 2 / PointsPerDegree();
    const double room = std::max(0.0, 90 - halfView);
    centre_.latitude = std::clamp(centre_.latitude, -room, room);
}

// Wrapping the difference picks the nearest copy: with the centre at 170, a pin at -170 lies 20
// degrees to the right, not 340 to the left.
Point MapView::PointForCoordinate(MapCoordinate coordinate) const {
    const double scale = PointsPerDegree();
    return {
        static_cast<float>(frame.width / 2 +
                           Wrapped(coordinate.longitude - centre_.longitude) * scale),
        static_cast<float>(frame.height / 2 - (coordinate.latitude - centre_.latitude) * scale)};
}

void MapView::TouchMoved(ViewTree&, Point p) {
    if (scrollEnabled) {
        const double scale = PointsPerDegree();
        // The centre moves against the finger so that the map follows it; the latitude's sign is
        // opposite because y grows downwards.
        centre_.longitude = Wrapped(centre_.longitude - (p.x - lastTouch_.x) / scale);
        centre_.latitude += (p.y - lastTouch_.y) / scale;
        KeepLatitudeInside();
    }
    // Kept up to date even with scrolling off, so turning it on during a drag causes no jump.
    lastTouch_ = p;
}

void MapView::Draw(Canvas& canvas, Rect rect) const {
    canvas.FillRect(rect, backgroundColour, 0);
    canvas.PushClip(rect);
    const auto scale = static_cast<float>(PointsPerDegree());
    if (world_ && world_->IsWhole()) {
        const float width = 360 * scale;
        const float left =
            rect.x + rect.width / 2 - static_cast<float>(centre_.longitude + 180) * scale;
        const float top =
            rect.y + rect.height / 2 - static_cast<float>(90 - centre_.latitude) * scale;
        // Starts one copy to the left because the picture's edge may lie inside the view. At width
        // 480, span 360 and centre 90, copies at -120 and 360 are drawn and the one at -600 is
        // skipped.
        for (float x = left - width; x < rect.x + rect.width; x += width) {
            if (x + width > rect.x) {
                canvas.DrawImage({x, top, width, 180 * scale}, world_.get(), world_, 0);
            }
        }
    }
    for (const PointAnnotation& pin : annotations_) {
        const Point at = PointForCoordinate({pin.latitude, pin.longitude});
        const float x = rect.x + at.x;
        const float y = rect.y + at.y;
        // The needle's lower end marks the coordinate, and the round head is centred on its upper
        // end.
        canvas.FillRect({x - 0.75f, y - kNeedle, 1.5f, kNeedle}, kPinNeedle, 0);
        canvas.FillRect(
            {x - kHeadRadius, y - kNeedle - kHeadRadius, 2 * kHeadRadius, 2 * kHeadRadius},
            kPinHead, kHeadRadius);
        if (!pin.title.empty()) {
            const Rect box{x + kHeadRadius + 2, y - kNeedle - kHeadRadius - 3, 140, kTitleSize + 6};
            canvas.DrawText(box.Offset(0.75f, 0.75f), pin.title, kTitleSize, kTitleShadow,
                            TextAlign::Left, VerticalAlign::Middle, {});
            canvas.DrawText(box, pin.title, kTitleSize, kTitle, TextAlign::Left,
                            VerticalAlign::Middle, {});
        }
    }
    canvas.PopClip();
    // Follows PopClip so that the map's clip does not cut the border.
    DrawBorder(canvas, rect);
}

}  // namespace velmora::platform
