/*
 * Drives the map of users through the service controller and inspects the platform view this
 * leaves in the shell. The fixture launches a fresh shell for each test, and the map is looked up
 * by its tag on each use, so a check sees what is in the view tree at that moment and null once
 * the map is closed. Records go in as JSON text, and the resulting pins come back as lines of text
 * that can be compared whole. Reading pins needs an open map, so those tests open one first. The
 * last test checks the conversion from text to coordinate by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "community/map/UsersMap.h"
#include "core/ViewTags.h"
#include "platform/views/MapView.h"
#include "tests/support/ShellHarness.h"

namespace velmora {
namespace {

class MapOfUsers : public ::testing::Test {
  protected:
    void SetUp() override { harness.Launch(); }

    // Null when no view carries the tag and also when the tagged view is of another type. Pins()
    // dereferences the result without a check, so it may be called only while a map is open.
    platform::MapView* Map() {
        return dynamic_cast<platform::MapView*>(harness.shell.views.ViewWithTag(MapViewTag));
    }

    // Each pin as "title latitude longitude".
    std::vector<std::string> Pins() {
        // std::to_string writes six decimals, which brings out the rounding of a coordinate held
        // as a float: 41.9 reads back as 41.900002.
        std::vector<std::string> pins;
        for (const platform::PointAnnotation& pin : Map()->Annotations()) {
            pins.push_back(pin.title + " " + std::to_string(pin.latitude) + " " +
                           std::to_string(pin.longitude));
        }
        return pins;
    }

    // gtest builds a new fixture object for each test, so no map or pin carries over from one test
    // to the next.
    testing::ShellHarness harness;
    ServiceController& controller() { return *harness.context.serviceController; }
};

TEST_F(MapOfUsers, IsMadeOnTopShowingTheWholeWorldAndRemovedAgain) {
    struct ClassFrame {
        int screenLong;
        platform::Rect frame;
    };
    // The rounds share one shell, so each must close its map before the next opens another. The
    // first two screen lengths expect the same frame.
    for (const ClassFrame& c :
         {ClassFrame{480, {32, 175, 165, 125}}, ClassFrame{568, {32, 175, 165, 125}},
          ClassFrame{1024, {61, 350, 330, 220}}}) {
        harness.context.AppState.screenLong = c.screenLong;
        // A sibling added before the map gives the check for the topmost view something to fail
        // on: the map has to come after it in the subviews.
        harness.shell.views.MainView().AddSubview(
            std::make_shared<platform::View>(platform::Rect{0, 0, 10, 10}));
        controller().InizializzaMappa();

        platform::MapView* map = Map();
        // ASSERT leaves the test here, as the lines below dereference the pointer.
        ASSERT_NE(map, nullptr) << c.screenLong;
        EXPECT_EQ(harness.shell.views.MainView().Subviews().back().get(), map);
        EXPECT_EQ(map->frame.x, c.frame.x);
        EXPECT_EQ(map->frame.y, c.frame.y);
        EXPECT_EQ(map->frame.width, c.frame.width);
        EXPECT_EQ(map->frame.height, c.frame.height);
        EXPECT_EQ(map->borderWidth, 4);
        // Red equal to blue and between 60 and 200 accepts a range of mid tones, so the exact
        // shade may change.
        EXPECT_EQ(map->borderColour.r, map->borderColour.b);
        EXPECT_GT(map->borderColour.r, 60);
        EXPECT_LT(map->borderColour.r, 200);
        EXPECT_FALSE(map->zoomEnabled);
        EXPECT_TRUE(map->scrollEnabled);
        EXPECT_TRUE(map->Annotations().empty());
        // The whole world across the view, centred on 0, 0.
        const platform::Point west = map->PointForCoordinate({0, -179.999});
        // The western point lies 0.001 degrees inside the edge, because -180 and 180 name the same
        // meridian. With 360 degrees across a width of 330 that is about 0.0009 points, well
        // within the tolerance of 0.01.
        const platform::Point centre = map->PointForCoordinate({0, 0});
        EXPECT_NEAR(west.x, 0, 0.01);
        EXPECT_NEAR(centre.x, c.frame.width / 2, 0.01);
        EXPECT_NEAR(centre.y, c.frame.height / 2, 0.01);

        controller().ChiudiMappa();
        EXPECT_EQ(Map(), nullptr);
    }
}

TEST_F(MapOfUsers, ARecordWithPinsReplacesThemAndOneThatCannotBeReadLeavesThem) {
    controller().InizializzaMappa();
    // A record lists title, longitude, latitude, whereas a pin is printed with the latitude first,
    // so "12.5", "41.9" comes back as 41.900002 12.500000.
    controller().AggiornaAnnotazioniMappa(
        "[[\"Mario\", \"12.5\", \"41.9\"], [\"Zo\xC3\xAB\", \"-0.127758\", \"51.507351\"]]");
    const std::vector<std::string> two{"Mario 41.900002 12.500000",
                                       "Zo\xC3\xAB 51.507351 -0.127758"};
    EXPECT_EQ(Pins(), two);

    // In turn: a missing bracket, an object, empty arrays, a string and no text at all. An empty
    // array counts with the unreadable ones, so it does not clear the map.
    for (const char* unreadable : {"[[\"Anna\", \"1\", \"2\"]", "{\"a\": [\"Anna\", \"1\", \"2\"]}",
                                   "[]", " [ ] ", "\"[]\"", ""}) {
        controller().AggiornaAnnotazioniMappa(unreadable);
        EXPECT_EQ(Pins(), two) << unreadable;
    }

    // One pin remains rather than three, so a readable record replaces the pins and does not add
    // to them.
    controller().AggiornaAnnotazioniMappa("[[\"Anna\", \"139.69\", \"35.69\"]]");
    EXPECT_EQ(Pins(), std::vector<std::string>{"Anna 35.689999 139.690002"});
}

TEST_F(MapOfUsers, OnlyElementsOfThreeMembersArePinsAndAnythingButANumberIsZero) {
    controller().InizializzaMappa();
    // Elements with fewer than three members, or that are no array, give no pin; of a longer one
    // the first three members count. A title that is not a string becomes empty, and "  -8.25e1x"
    // is read up to the x as -82.5.
    controller().AggiornaAnnotazioniMappa(
        "[[\"short\", \"1\"], \"word\", 7, [\"long\", \"2\", \"3\", \"extra\"],"
        " [1, \"4\", \"5\"], [\"empty\", \"\", \"north\"], [\"spaced\", \"  -8.25e1x\", \"+.5\"]]");
    const std::vector<std::string> pins{"long 3.000000 2.000000", " 5.000000 4.000000",
                                        "empty 0.000000 0.000000", "spaced 0.500000 -82.500000"};
    EXPECT_EQ(Pins(), pins);
}

TEST_F(MapOfUsers, ANewMapShowsNoPinsUntilTheNextRecord) {
    // This record arrives while no map is open, and the call has to get through that.
    controller().AggiornaAnnotazioniMappa("[[\"Mario\", \"12.5\", \"41.9\"]]");
    controller().InizializzaMappa();
    controller().AggiornaAnnotazioniMappa("[[\"Mario\", \"12.5\", \"41.9\"]]");
    ASSERT_EQ(Map()->Annotations().size(), 1u);
    controller().ChiudiMappa();
    controller().InizializzaMappa();
    EXPECT_TRUE(Map()->Annotations().empty());
}

TEST(CoordinateValue, IsTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        float value;
    };
    // The comparison is exact, so a value must be the float nearest to the text. Reading stops at
    // the first character that does not fit, as "1e" gives 1 and "0x10" gives 0. Words such as
    // "inf" and numbers beyond the float range, such as 1e39, give 0 and not infinity.
    for (const Case& c :
         {Case{"41.9", 41.9f}, Case{"  -12.5", -12.5f}, Case{"+3", 3}, Case{".5", 0.5f},
          Case{"7e1", 70}, Case{"2E-1", 0.2f}, Case{"12abc", 12}, Case{"1e", 1}, Case{"", 0},
          Case{"north", 0}, Case{"-", 0}, Case{".", 0}, Case{"inf", 0}, Case{"nan", 0},
          Case{"0x10", 0}, Case{"1e39", 0}, Case{"1e-999", 0}}) {
        EXPECT_EQ(CoordinateValue(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace velmora
