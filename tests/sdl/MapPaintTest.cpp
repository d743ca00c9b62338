/*
 * Paints a MapView into memory and reads pixels back to check that the world picture, the border
 * and a pin land where the map's own coordinates put them. Tests change the map, call Frame, then
 * sample by latitude and longitude; a change shows in the pixels only after the next Frame. Land
 * and sea are told apart by a loose colour threshold.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "community/map/WorldMapFile.h"
#include "platform/files/RegularFile.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Log.h"
#include "platform/views/MapView.h"
#include "platform/views/ViewTree.h"
#include "tests/support/PaintedSurface.h"

namespace velmora::platform {
namespace {

constexpr float kPixelsPerPoint = 2;

std::shared_ptr<const VideoFrame> BundledWorld() {
    const FileContents file =
        ReadRegularFile(std::string(VELMORA_BUNDLE_DIR) + "/" + std::string(WorldMapFile), 1 << 24);
    if (!file.Read()) {
        return nullptr;
    }
    return DecodeImage(file.bytes);
}

// The larger class's map with the bundle's world, drawn into memory at 2 pixels per point.
class PaintedMap : public ::testing::Test {
  protected:
    void SetUp() override {
        world = BundledWorld();
        ASSERT_TRUE(world) << "the bundle's world picture";
        ASSERT_TRUE(painted.Ready()) << SDL_GetError();
        map = std::make_shared<MapView>(Rect{61, 350, 330, 220}, world);
        map->borderColour = {128, 128, 128, 255};
        map->borderWidth = 4;
        map->SetRegion(MapRegion::World());
        views.MainView().AddSubview(map);
    }
    void Frame() { painted.Paint(views); }

    // The pixel at a point of the map's own coordinates.
    SDL_Color Pixel(Point p) const {
        // Pixel({1, 110}) reads x = (61 + 1) * 2 = 124 and y = (350 + 110) * 2 = 920, which is
        // within the 800 by 1200 surface and 1 point inside the 4-point border.
        const int x = static_cast<int>((map->frame.x + p.x) * kPixelsPerPoint);
        const int y = static_cast<int>((map->frame.y + p.y) * kPixelsPerPoint);
        return painted.Pixel(x, y);
    }
    // up is in points and moves the sample towards the top of the screen, to reach the parts of a
    // pin above its tip.
    SDL_Color At(double latitude, double longitude, float up = 0) const {
        Point p = map->PointForCoordinate({latitude, longitude});
        p.y -= up;
        return Pixel(p);
    }
    // Grey never passes, since its channels are equal, so neither the border nor the needle counts
    // as sea.
    static bool IsSea(SDL_Color c) { return c.b > c.r + 30 && c.b > c.g + 30; }

    // log stands before painted because painted is constructed from it, and members are built in
    // declaration order.
    CapturedLog log;
    std::shared_ptr<const VideoFrame> world;
    testing::PaintedSurface painted{800, 1200, kPixelsPerPoint, FontFiles(""), log};
    ViewTree views{1024, 768};
    std::shared_ptr<MapView> map;
};

TEST_F(PaintedMap, ThePinOfRomeStandsOnItaly) {
    Frame();
    EXPECT_FALSE(IsSea(At(41.9, 12.5))) << "Rome is on land";
    EXPECT_TRUE(IsSea(At(39.5, 12.5))) << "the Tyrrhenian Sea south of it";
    EXPECT_TRUE(IsSea(At(40, -30))) << "the Atlantic";
    EXPECT_FALSE(IsSea(At(25, 10))) << "the Sahara";
    const SDL_Color border = Pixel({1, 110});
    EXPECT_EQ(border.r, 128);
    EXPECT_EQ(border.b, 128);

    map->AddAnnotation({41.9f, 12.5f, "Mario"});
    Frame();
    const SDL_Color needle = At(41.9, 12.5, 2);
    const SDL_Color head = At(41.9, 12.5, 12);
    EXPECT_LT(needle.r, 120);
    EXPECT_EQ(needle.r, needle.b) << "the needle's tip is at Rome";
    EXPECT_GT(head.r, 180);
    EXPECT_LT(head.g, 80);
    EXPECT_TRUE(IsSea(At(39.5, 12.5)));
}

TEST_F(PaintedMap, PannedHalfWayRoundTheDateLineMeetsInTheMiddle) {
    // Longitudes 179 and -179 now lie one degree either side of the centre, while 10 is 170
    // degrees away.
    map->SetCenterCoordinate({0, 180}, false);
    Frame();
    EXPECT_FALSE(IsSea(At(25, 10))) << "the Sahara, now at the far edge, still drawn";
    EXPECT_TRUE(IsSea(At(0, -179)));
    EXPECT_TRUE(IsSea(At(0, 179)));
}

}  // namespace
}  // namespace velmora::platform
