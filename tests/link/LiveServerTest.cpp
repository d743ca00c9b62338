/*
 * Runs the real controller, transport and HTTP client against a StandInServer that each test
 * constructs for itself. A LiveBox launches a windowless shell pointed at that server and takes
 * its uuid from the hardware address it is given, so two boxes with different addresses count as
 * two users. The tests start the server first, because its URL goes into the box's settings before
 * launch. Two tests call the server check, one asks for channel information, and the last carries
 * a message from one box's upload queue through the server to the other box.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/views/AlertView.h"
#include "server/channel/ChannelInfo.h"
#include "server/check/ServerCheck.h"
#include "server/codec/Base64.h"
#include "server/protocol/Commands.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/StandInServer.h"

namespace velmora {
namespace {

using testing::StandInServer;

// A windowless box with the real controller, transport and HTTP client, whose identity
// is read from its hardware address as at start-up.
struct LiveBox {
    LiveBox(const std::string& serverUrl, platform::HardwareAddress address)
        : harness({}, SettingsFor(serverUrl), std::nullopt, address) {
        // The uuid is asked of the controller only after Launch. If the controller has none, the
        // empty string takes its place.
        harness.Launch();
        harness.engine->SetVirtualResolution(1024, 768);
        context.DeviceInfo.uuid = context.serviceController->GetUUID().value_or("");
        context.AppState.channel = 5;
    }

    static Settings SettingsFor(const std::string& serverUrl) {
        Settings settings;
        settings.serverUrl = serverUrl;
        return settings;
    }

    // The access command is what makes the server count this box on its channel. The three flags
    // are only this box's own state, so setting them alone would leave the server's count
    // unchanged.
    void SwitchOn() {
        context.serviceController->FaiRichiestaAsync(
            protocol::AccesoSonmiraCommand(context.AppState.channel, context.DeviceInfo.uuid));
        context.AppState.powerOn = 1;
        context.AppState.serverChecked = 1;
        context.ServerOnline = 1;
    }

    testing::ShellHarness harness;
    // Refers into the harness, which therefore has to be declared first.
    AppContext& context = harness.context;
};

const platform::HardwareAddress AddressA{0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
const platform::HardwareAddress AddressB{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};

TEST(LiveServer, TheCheckBringsTheNewsUpToItsFirstSubField) {
    StandInServer stand("Canale 95 aperto|--|ignorato");
    ASSERT_TRUE(stand.started);
    LiveBox box(stand.server->ServerUrl(), AddressA);

    CheckServerStatus(box.context, "Velmora", "0-0-0-255", NewsTickerY(1024));

    EXPECT_EQ(box.context.ServerOnline, 1);
    EXPECT_EQ(box.context.AppState.serverChecked, 1);
    EXPECT_EQ(box.context.NewsTicker.text, "Canale 95 aperto");
    EXPECT_EQ(box.harness.shell.views.TopAlert(), nullptr);
}

TEST(LiveServer, AServerThatIsDownFailsTheCheckWithOneAlert) {
    std::string url;
    {
        // The inner scope ends the server but keeps its URL, which leaves a well-formed address
        // where nothing answers.
        StandInServer gone;
        ASSERT_TRUE(gone.started);
        url = gone.server->ServerUrl();
    }
    LiveBox box(url, AddressA);

    CheckServerStatus(box.context, "Velmora", "0-0-0-255", NewsTickerY(1024));

    EXPECT_EQ(box.context.ServerOnline, 0);
    // serverChecked records that the check has finished, not that it succeeded; ServerOnline
    // carries the outcome.
    EXPECT_EQ(box.context.AppState.serverChecked, 1);
    EXPECT_EQ(box.context.NewsTicker.text, "No connection to server.");
    const platform::AlertView* alert = box.harness.shell.views.TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "Velmora");
    EXPECT_EQ(alert->Message(), "HV Server Connection failed.\nCheck app version or your Wi-Fi.");
    ASSERT_TRUE(box.harness.AnswerAlert("OK"));
    EXPECT_EQ(box.harness.shell.views.TopAlert(), nullptr);
}

TEST(LiveServer, ChannelInfoCountsTheBoxesSwitchedOnThere) {
    StandInServer stand;
    ASSERT_TRUE(stand.started);
    LiveBox a(stand.server->ServerUrl(), AddressA);
    LiveBox b(stand.server->ServerUrl(), AddressB);
    a.SwitchOn();

    // Only box a has announced itself, so b reads a count of 1 although both boxes use channel 5.
    RequestChannelInfo(b.context, 1);

    EXPECT_EQ(b.context.AppState.channelLock, "F");
    EXPECT_EQ(b.context.AppState.channelUsers, "1");
    EXPECT_EQ(b.context.AppState.channelLabel, "CH:5");
}

TEST(LiveServer, AMessageRecordedOnOneBoxIsDispatchedOnTheOther) {
    StandInServer stand;
    ASSERT_TRUE(stand.started);
    LiveBox a(stand.server->ServerUrl(), AddressA);
    LiveBox b(stand.server->ServerUrl(), AddressB);
    a.SwitchOn();
    b.SwitchOn();
    const std::string movie = "a short movie";
    const std::string uuidB = b.context.DeviceInfo.uuid;
    b.context.UploadQueue->Append(
        protocol::ReCVelmoraCommand(5, Base64Encode(movie.data(), movie.size()), uuidB));

    a.context.serviceController->ControllaCallbacks();
    b.context.serviceController->ControllaCallbacks();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop drives the frames of both boxes on this thread and sleeps between rounds to give
    // the background work time. It ends once a names b's uuid as the talker, or after 20 s, in
    // which case the expectations below fail.
    while (a.context.AppState.talkerId != uuidB && std::chrono::steady_clock::now() < deadline) {
        a.harness.Frame();
        b.harness.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    EXPECT_EQ(a.context.AppState.talkerId, uuidB);
    EXPECT_EQ(a.context.AppState.channelUsers, "2");
    EXPECT_EQ(a.context.AppState.channelLabel, "CH:5");
    EXPECT_EQ(b.context.UploadQueue->Length(), 0u);
}

}  // namespace
}  // namespace velmora
