#include <gtest/gtest.h>

#include <memory>

#include "platform/views/MapView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/Drag.h"

namespace velmora::platform {
namespace {

// The larger screen class's map: 330 x 220 points, so the world is 330 x 165.
struct WorldOnScreen : ::testing::Test {
    void SetUp() override {
        map->SetRegion(MapRegion::World());
        tree.MainView().AddSubview(map);
    }
    void Drag(Point from, Point to) { testing::Drag(tree, from, to); }

    ViewTree tree{1024, 768};
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect{61, 350, 330, 220}, nullptr);
};

TEST_F(WorldOnScreen, CoordinatesFallOnTheEquirectangularGrid) {
    const double perDegree = 330.0 / 360;
    const Point rome = map->PointForCoordinate({41.9, 12.5});
    EXPECT_NEAR(rome.x, 165 + 12.5 * perDegree, 1e-3);
    EXPECT_NEAR(rome.y, 110 - 41.9 * perDegree, 1e-3);
    const Point southWest = map->PointForCoordinate({-90, -180});
    EXPECT_NEAR(southWest.x, 0, 1e-3);
    EXPECT_NEAR(southWest.y, 110 + 82.5, 1e-3);
}

TEST_F(WorldOnScreen, ADragPansEastAndWestAroundTheWorldButNotNorthWhileItAllFits) {
    Drag({61 + 200, 350 + 100}, {61 + 200 - 330.0f / 4, 350 + 60});
    EXPECT_NEAR(map->CenterCoordinate().longitude, 90, 1e-3);
    EXPECT_NEAR(map->CenterCoordinate().latitude, 0, 1e-9);
    // Tokyo, east of the new centre, is now right of the middle; Rome is left of it.
    EXPECT_GT(map->PointForCoordinate({35.7, 139.7}).x, 165);
    EXPECT_LT(map->PointForCoordinate({41.9, 12.5}).x, 165);

    Drag({61 + 300, 350 + 100}, {61 + 300 - 330.0f / 2, 350 + 100});
    EXPECT_NEAR(map->CenterCoordinate().longitude, -90, 1e-3) << "past 180 it wraps";

    map->scrollEnabled = false;
    Drag({61 + 300, 350 + 100}, {61 + 100, 350 + 100});
    EXPECT_NEAR(map->CenterCoordinate().longitude, -90, 1e-3);
}

TEST_F(WorldOnScreen, AWorldTallerThanTheViewPansNorthOnlyToItsEdge) {
    auto tall = std::make_shared<MapView>(Rect{0, 0, 100, 40}, nullptr);
    tall->SetRegion(MapRegion::World());
    tree.MainView().AddSubview(tall);
    tree.Touch(TouchPhase::Began, {50, 5});
    tree.Touch(TouchPhase::Moved, {50, 35});
    tree.Touch(TouchPhase::Ended, {50, 35});
    // 100 points for 360 degrees: the view is 144 degrees tall, so 18 degrees of room.
    EXPECT_NEAR(tall->CenterCoordinate().latitude, 18, 1e-3);
    EXPECT_NEAR(tall->PointForCoordinate({90, 0}).y, 0, 1e-3);
}

}  // namespace
}  // namespace velmora::platform
