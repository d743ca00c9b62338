#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/ViewTags.h"
#include "platform/views/VideoView.h"
#include "server/protocol/Commands.h"
#include "tests/support/RadioBox.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TestDevices.h"
#include "video/Capture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::RadioBox;
using testing::RadioBoxOptions;

RadioBoxOptions FreshBox(const std::string& serverUrl, platform::HardwareAddress address) {
    RadioBoxOptions options;
    options.serverUrl = serverUrl;
    options.address = address;
    options.media = testing::TestDevices();
    return options;
}

// The camera preview's picture view, while the preview is shown.
const platform::VideoView* Preview(RadioBox& box) {
    platform::View* container = box.harness.shell.views.ViewWithTag(PreviewTag);
    if (container == nullptr || container->Subviews().empty()) {
        return nullptr;
    }
    return dynamic_cast<const platform::VideoView*>(container->Subviews().front().get());
}

// The test cameras: colour bars (bright on the left) on the back one, a ball on black on
// the front one.
bool ShowsColourBars(const platform::VideoFrame& picture) {
    long sum = 0;
    long count = 0;
    for (int y = 0; y < picture.height / 2; ++y) {
        for (int x = 0; x < picture.width / 10; ++x) {
            const std::uint8_t* p =
                &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            sum += p[0] + p[1] + p[2];
            count += 3;
        }
    }
    return count > 0 && sum / count > 120;
}

TEST(TwoBoxes, WhatOneSaysOnChannelOneTheOtherPlaysWithItsTalker) {
    testing::StandInServer server;
    ASSERT_TRUE(server.started);
    RadioBox a(FreshBox(server.ServerUrl(), {0x02, 0, 0, 0, 0, 0x0A}));
    RadioBox b(FreshBox(server.ServerUrl(), {0x02, 0, 0, 0, 0, 0x0B}));
    auto both = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            a.Frames(1);
            b.Frames(1);
            std::this_thread::sleep_for(5ms);
        }
    };
    auto bothUntil = [&](const std::function<bool()>& condition, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < end) {
            both(1);
        }
        return condition();
    };

    for (RadioBox* box : {&a, &b}) {
        box->Start();
        box->Frames(1);
        box->Click("_eula_accept");
        box->Frames(2);
        ASSERT_EQ(box->context.ScreenState, ScreenWord::Idle);
        ASSERT_EQ(box->context.ServerOnline, 1);
        box->Click("bottone_onoff");
        ASSERT_EQ(box->context.AppState.powerOn, 1);
        ASSERT_EQ(box->context.AppState.channel, 1);
    }
    ASSERT_NE(a.context.DeviceInfo.uuid, b.context.DeviceInfo.uuid);
    // A's name and country, as its nickname field reports them to the server.
    a.context.serviceController->FaiRichiestaAsync(
        protocol::AggiornaGameCenterCommand(a.context.DeviceInfo.uuid, "Anna", "IT"));
    // A goes back to its first camera, the colour bars; B keeps the ball.
    a.Click("bottone_toggle");
    ASSERT_TRUE(bothUntil(
        [&] {
            return Preview(a) && Preview(a)->CurrentFrame() && Preview(b) &&
                   Preview(b)->CurrentFrame() && ShowsColourBars(*Preview(a)->CurrentFrame()) &&
                   !ShowsColourBars(*Preview(b)->CurrentFrame());
        },
        10s));

    a.Hold("talk");
    ASSERT_TRUE(a.context.PlayerState.Is(PlayerWord::parlo));
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < end) {
        both(1);
    }
    a.LetGo("talk");
    ASSERT_TRUE(a.context.PlayerState.Is(PlayerWord::fermo));

    ASSERT_TRUE(bothUntil([&] { return b.context.PlayerState.Is(PlayerWord::sento); }, 30s))
        << "B never played the message";
    EXPECT_EQ(b.context.AppState.talkerName, "Anna");
    EXPECT_EQ(b.context.AppState.talkerId, a.context.DeviceInfo.uuid);
    EXPECT_EQ(b.TextOf("_last_talker"), "Anna");
    EXPECT_EQ(b.SpriteImage("_flag_talker1"), "flag_IT");
    EXPECT_EQ(b.SpriteImage("_flag_talker2"), "flag_IT");
    // The player shows A's picture over B's own preview.
    ASSERT_TRUE(bothUntil([&] { return b.PlayerView() && b.PlayerView()->CurrentFrame(); }, 10s));
    EXPECT_TRUE(ShowsColourBars(*b.PlayerView()->CurrentFrame()));
    EXPECT_EQ(a.TextOf("_tx_count"), "TX:0") << "A's recording has gone up";

    ASSERT_TRUE(bothUntil([&] { return b.context.PlayerState.Is(PlayerWord::fermo); }, 30s))
        << "the playback never ended";
    both(2);
    EXPECT_EQ(b.PlayerView(), nullptr);
    EXPECT_EQ(b.TextOf("_last_talker"), "");
    // What is still queued (the chat lines asked for at switch-on, a user count) is handed
    // over one record every 2 seconds.
    EXPECT_TRUE(bothUntil([&] { return b.TextOf("_rx_count") == "RX:0"; }, 10s));
    EXPECT_EQ(b.TextOf("testo_canale"), "CH:1");
    EXPECT_EQ(b.TextOf("_toto_players"), "CH USERS:2");
    // B's camera runs again: its preview moves.
    const auto before = Preview(b) ? Preview(b)->CurrentFrame() : nullptr;
    EXPECT_TRUE(bothUntil([&] { return Preview(b) && Preview(b)->CurrentFrame() != before; }, 5s));
}

}  // namespace
}  // namespace velmora
