#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "community/location/LocationReport.h"
#include "community/map/UsersMap.h"
#include "core/ViewTags.h"
#include "platform/location/Location.h"
#include "platform/views/MapView.h"
#include "server/protocol/Commands.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/StandInServer.h"

namespace velmora {
namespace {

const std::string UuidA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string UuidB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// A windowless box with the real controller and HTTP client, placed where it is told.
struct PlacedBox {
    // Without a position the box has no location to report.
    PlacedBox(const std::string& serverUrl, const std::string& uuid,
              std::optional<platform::Coordinate> position = std::nullopt)
        : harness({}, SettingsFor(serverUrl), std::nullopt, testing::ShellHarness::kAddress,
                  position) {
        harness.Launch();
        context.DeviceInfo.uuid = uuid;
    }

    static Settings SettingsFor(const std::string& serverUrl) {
        Settings settings;
        settings.serverUrl = serverUrl;
        return settings;
    }

    // The record the server has waiting for this box, as the poll brings it.
    std::string Poll() {
        // The reply is taken from the queue right after the request, so this relies on the call
        // having queued it by the time it returns; an empty queue gives "".
        context.serviceController->FaiRichiestaCallBack(
            protocol::DammiUltimaCallbackCommand(context.DeviceInfo.uuid));
        return context.ReplyQueue->TakeFirst().value_or("");
    }

    testing::ShellHarness harness;
    // Refers into harness, so it must be declared after it: members are initialized in the order
    // of their declaration.
    AppContext& context = harness.context;
};

TEST(LocationReport, AFixedPositionIsSentOnceLatitudeFirst) {
    testing::ShellHarness harness;
    harness.context.DeviceInfo.uuid = UuidA;
    std::vector<std::string> sent;
    LocationReport report(harness.context,
                          std::make_shared<platform::FixedLocation>(
                              platform::Coordinate{41.9, 12.5}, harness.runLoop),
                          [&](const std::string& command) { sent.push_back(command); });
    report.Locazione();
    EXPECT_TRUE(sent.empty()) << "the report comes in a later turn of the run loop";
    harness.Frame();
    report.Locazione();
    harness.Frame();
    // A different place handed in directly adds nothing either, since one report has already gone
    // out.
    report.locationManagerDidUpdateLocations({{-33.9, 151.2}});
    EXPECT_TRUE(report.LocationSent());
    // Six decimals of the single-precision values.
    EXPECT_EQ(sent, std::vector<std::string>{"AggiornaCoord|H44V|41.900002|H44V|12.500000|H44V|" +
                                             UuidA});
}

TEST(LocationReport, AnEmptyListIsTheOriginAndNoServiceSendsNothing) {
    testing::ShellHarness harness;
    std::vector<std::string> sent;
    LocationReport origin(harness.context, std::make_shared<platform::NoLocation>(),
                          [&](const std::string& command) { sent.push_back(command); });
    origin.Locazione();
    harness.Frame();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(origin.LocationSent());
    // Called by hand because NoLocation delivered nothing in the frame above. An empty list still
    // counts as an update and is sent as 0, 0.
    origin.locationManagerDidUpdateLocations({});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].starts_with("AggiornaCoord|H44V|0.000000|H44V|0.000000|H44V|"));
}

TEST(LocationReport, TheUserCountRecordPlacesThePinsOfTheBoxesTheServerKnows) {
    testing::StandInServer stand;
    ASSERT_TRUE(stand.started);
    const std::string url = stand.server->ServerUrl();
    PlacedBox rome(url, UuidA, platform::Coordinate{41.9, 12.5});
    PlacedBox nowhere(url, "cccccccccccccccccccccccccccccccc");
    PlacedBox viewer(url, UuidB);
    // Registers the name under UuidA, the same id the position is sent with, so the server can
    // join the two into one pin.
    rome.context.serviceController->FaiRichiestaAsync(
        protocol::AggiornaGameCenterCommand(UuidA, "Mario", "IT"));
    // Both boxes are asked, but only rome has a position, which is why the record holds a single
    // pin.
    for (PlacedBox* box : {&rome, &nowhere}) {
        box->context.serviceController->Locazione();
        box->harness.Frame();
    }

    // The map has to exist before the record is carried out, as the pins are placed on it.
    viewer.context.serviceController->InizializzaMappa();
    viewer.context.AppState.powerOn = 1;
    const std::string record = viewer.Poll();
    // Longitude before latitude in the pins, each as the box wrote it.
    EXPECT_EQ(record,
              protocol::NumeroUtentiVelmoraRecord(0, "[[\"Mario\",\"12.500000\",\"41.900002\"]]"));
    viewer.context.serviceController->EseguiCallBacks(record);

    auto* map =
        dynamic_cast<platform::MapView*>(viewer.harness.shell.views.ViewWithTag(MapViewTag));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Annotations().size(), 1u);
    EXPECT_EQ(map->Annotations()[0].title, "Mario");
    // Compared as floats: "41.900002" reads back as exactly 41.9f. It also shows that the pin's
    // longitude-first order is turned round again for the map.
    EXPECT_EQ(map->Annotations()[0].latitude, 41.9f);
    EXPECT_EQ(map->Annotations()[0].longitude, 12.5f);
}

}  // namespace
}  // namespace velmora
