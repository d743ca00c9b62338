#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types/VideoFrame.h"
#include "platform/views/View.h"

namespace velmora::platform {

// A pin on the map, drawn with its title beside it. Degrees, north and east positive.
struct PointAnnotation {
    float latitude = 0;
    float longitude = 0;
    std::string title;
};

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
};

// The part of the world a map shows: its centre and its extent in degrees.
struct MapRegion {
    MapCoordinate centre;
    double latitudeDelta = 180;
    double longitudeDelta = 360;

    static MapRegion World() { return {}; }
};

enum class MapType { Standard };

// A map of the world: an equirectangular picture (longitude -180 at its left edge,
// latitude 90 at its top) at the scale that shows the region's longitudes across the
// view, panned by a drag when scrolling is on. East and west wrap around; latitudes pan
// only while the world is taller than the view. Main thread only.
class MapView final : public View {
  public:
    // world: the picture; without one the map is its ocean colour.
    MapView(Rect frame, std::shared_ptr<const VideoFrame> world);

    MapType mapType = MapType::Standard;
    // Zooming is not offered: a region only sets the scale, a pinch does nothing.
    bool zoomEnabled = true;
    bool scrollEnabled = true;

    void SetRegion(const MapRegion& region);
    void SetCenterCoordinate(MapCoordinate centre, bool animated);
    MapCoordinate CenterCoordinate() const { return centre_; }

    void AddAnnotation(PointAnnotation annotation);
    void RemoveAnnotations();
    const std::vector<PointAnnotation>& Annotations() const { return annotations_; }

    // Where a coordinate is drawn, in the view's own points (the copy of the world
    // nearest the centre).
    Point PointForCoordinate(MapCoordinate coordinate) const;

    bool TakesTouches() const override { return true; }
    void TouchBegan(ViewTree&, Point p) override { lastTouch_ = p; }
    void TouchMoved(ViewTree&, Point p) override;
    void Draw(Canvas& canvas, Rect rect) const override;

  private:
    double PointsPerDegree() const;
    void KeepLatitudeInside();

    std::shared_ptr<const VideoFrame> world_;
    MapCoordinate centre_;
    double longitudeSpan_ = 360;
    std::vector<PointAnnotation> annotations_;
    Point lastTouch_;
};

}  // namespace velmora::platform
