#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "box/ButtonDispatcher.h"
#include "community/map/UsersMap.h"
#include "core/ViewTags.h"
#include "platform/views/MapView.h"
#include "tests/support/RadioBox.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/StandInServer.h"
#include "ui/Lookup.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::ImagePair;
using testing::RadioBox;
using testing::RadioBoxOptions;
using testing::StandInServer;

// A box past the agreement with its panel built, switched off, its server answering.
struct PanelBox {
    explicit PanelBox(int theme = 0, RadioBoxOptions options = {}) {
        // The server address and the settings bytes replace whatever the caller passed; other
        // options, such as the opener and the web host, are kept.
        options.serverUrl = server.ServerUrl();
        options.settingsFile = testing::SettingsFileBytes(1, theme, "Noname", 1);
        box.emplace(std::move(options));
        box->Start();
        box->Frames(3);
    }
    RadioBox& operator*() { return *box; }
    RadioBox* operator->() { return &*box; }

    // Declared before the box, so the server exists when its address is read and is still there
    // while the box is being destroyed.
    StandInServer server;
    // Optional because the options must be completed in the constructor's body before the box can
    // be built from them.
    std::optional<RadioBox> box;
};

TEST(Buttons, SwitchingOnLightsThePanelAndSwitchingOffDarkensIt) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    EXPECT_EQ(c.AppState.powerOn, 1);
    EXPECT_EQ(box->SpriteImage("lcd"), "lcd_blu");
    EXPECT_EQ(box->ButtonImages("bottone_onoff"), ImagePair("switch_blu", "switch_blu"));
    EXPECT_EQ(box->ButtonImages("talk"), ImagePair("talk_blu", "talk_rec"));
    for (const char* text :
         {"news", "testo_canale", "proprieta_canale", "_online_players", "_toto_players"}) {
        EXPECT_TRUE(box->Shows(text)) << text;
    }
    // The server has the box on its channel, and the LCD shows what it answered.
    EXPECT_EQ(c.AppState.channelLabel, "CH:1");
    EXPECT_EQ(box->TextOf("testo_canale"), "CH:1");
    EXPECT_EQ(box->TextOf("_toto_players"), "CH USERS:1");

    box->Click("bottone_onoff");
    EXPECT_EQ(c.AppState.powerOn, 0);
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
    EXPECT_EQ(c.RefreshScreen, 0);
    EXPECT_EQ(box->SpriteImage("lcd"), "lcd_spento");
    EXPECT_EQ(box->ButtonImages("bottone_onoff"), ImagePair("switch_off", "switch_off"));
    EXPECT_EQ(box->ButtonImages("talk"), ImagePair("talk_off", "talk_off"));
    for (const char* text :
         {"news", "testo_canale", "proprieta_canale", "_online_players", "_toto_players"}) {
        EXPECT_FALSE(box->Shows(text)) << text;
    }
    // The two counters belong to the panel and not to the LCD's contents, so they stay visible
    // when the box is off.
    EXPECT_TRUE(box->Shows("_rx_count"));
    EXPECT_TRUE(box->Shows("_tx_count"));
    EXPECT_EQ(box->SpriteImage("sprite_led_download"), "led_down_idle");
    EXPECT_EQ(box->SpriteImage("sprite_led_upload"), "led_up_idle");
}

TEST(Buttons, SwitchingOnMakesTheMapOfUsersOnTopAndSwitchingOffRemovesIt) {
    PanelBox box;
    platform::ViewTree& views = box->harness.shell.views;
    EXPECT_EQ(views.ViewWithTag(MapViewTag), nullptr);
    // The second round shows that a removed map can be made again.
    for (int round = 0; round < 2; ++round) {
        box->Click("bottone_onoff");
        // The cast gives null both when no view has the tag and when the tagged view is not a map,
        // so one check covers both.
        const auto* map = dynamic_cast<const platform::MapView*>(views.ViewWithTag(MapViewTag));
        ASSERT_NE(map, nullptr);
        // Later subviews lie over earlier ones, so the last one is on top.
        EXPECT_EQ(views.MainView().Subviews().back().get(), map);
        EXPECT_TRUE(map->Annotations().empty());
        box->Click("bottone_onoff");
        EXPECT_EQ(views.ViewWithTag(MapViewTag), nullptr);
    }
}

TEST(Buttons, ChannelButtonsWrapAtTheEndsAndLockTheChannelAgain) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    // Set by hand so that the channel change has something to clear.
    c.AppState.privateUnlocked = 1;
    box->Click("bottone_canale_indietro");
    // Channels form a ring from 1 to 99: one step back from 1 gives 99, and one step forward from
    // 99 gives 1.
    EXPECT_EQ(c.AppState.channel, 99);
    EXPECT_EQ(c.AppState.privateUnlocked, 0);
    EXPECT_EQ(box->TextOf("testo_canale"), "CH:99");
    EXPECT_EQ(box->TextOf("proprieta_canale"), "RUSSIA CHANNEL");

    c.AppState.privateUnlocked = 1;
    box->Click("bottone_canale_avanti");
    EXPECT_EQ(c.AppState.channel, 1);
    EXPECT_EQ(c.AppState.privateUnlocked, 0);
    EXPECT_EQ(box->TextOf("testo_canale"), "CH:1");

    c.AppState.channel = 20;
    box->Click("bottone_canale_avanti");
    // The label of channel 21 has a leading dash, which those of 1 and 99 do not have.
    EXPECT_EQ(box->TextOf("testo_canale"), "-CH:21");
}

TEST(Buttons, ASwitchedOffBoxIgnoresItsControlsButRedraws) {
    PanelBox box;
    AppContext& c = box->context;
    for (const char* control : {"bottone_scan", "bottone_canale_avanti", "bottone_canale_indietro",
                                "bottone_colore", "talk", "bottone_privato", "bottone_replay"}) {
        SCOPED_TRACE(control);
        // The control's own name serves as a marker. It can reach the LCD text only if this click
        // caused a redraw, so each pass proves its own redraw and cannot succeed on the text of
        // the one before.
        c.AppState.allUsers = control;
        box->Click(control);
        EXPECT_EQ(c.AppState.channel, 1);
        EXPECT_EQ(c.AppState.scanTarget, 0);
        EXPECT_EQ(c.AppState.colourTheme, 0);
        EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
        EXPECT_EQ(box->TextOf("_online_players"), std::string("ALL USERS:") + control);
        EXPECT_EQ(box->SpriteImage("lcd"), "lcd_spento");
        // An id of -1 means that no sprite has that name, so no talker has been shown.
        EXPECT_EQ(SpriteIdByName(c, "_flag_talker1"), -1);
    }
}

TEST(Buttons, OfTwoButtonsReleasedInOneFrameOnlyTheEarlierActs) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    c.AppState.channel = 10;
    // Two fingers, let go in the same frame: "bottone_canale_indietro" comes first.
    const platform::Point back = box->CentreOf("bottone_canale_indietro");
    const platform::Point forward = box->CentreOf("bottone_canale_avanti");
    // The forward button is both touched and released first, so the order of the fingers cannot
    // explain the result. The order of the buttons decides: 10 becomes 9, where forward would give
    // 11 and both together would give 10 again.
    box->engine.OnTouchBegan(7, static_cast<int>(forward.x), static_cast<int>(forward.y));
    box->engine.OnTouchBegan(8, static_cast<int>(back.x), static_cast<int>(back.y));
    // The buttons need frames in which they are seen as held before the release arrives.
    box->Frames(2);
    box->engine.OnTouchEnded(7, static_cast<int>(forward.x), static_cast<int>(forward.y));
    box->engine.OnTouchEnded(8, static_cast<int>(back.x), static_cast<int>(back.y));
    box->Frames(3);
    EXPECT_EQ(c.AppState.channel, 9);
}

TEST(Buttons, AClickShorterThanAFrameActsOnce) {
    PanelBox box;
    AppContext& c = box->context;
    const platform::Point onoff = box->CentreOf("bottone_onoff");
    for (const int powerOn : {1, 0}) {
        // No frame runs between press and release, so a check of the held state once a frame would
        // miss the click. Acting twice would also show, because the power would be back where it
        // was.
        box->MouseDown(onoff);
        box->MouseUp(onoff);
        box->Frames(3);
        EXPECT_EQ(c.AppState.powerOn, powerOn);
    }
}

TEST(Buttons, TheColourButtonCyclesTheThemes) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    struct Look {
        int theme;
        const char* lcd;
        const char* onoff;
        const char* talk;
    };
    // Starting from theme 0, the clicks give 1, 2 and then 0 again.
    for (Look look : {Look{1, "lcd_arancione", "switch_arancione", "talk_arancione"},
                      Look{2, "lcd_verde", "switch_verde", "talk_verde"},
                      Look{0, "lcd_blu", "switch_blu", "talk_blu"}}) {
        box->Click("bottone_colore");
        EXPECT_EQ(c.AppState.colourTheme, look.theme);
        EXPECT_EQ(box->SpriteImage("lcd"), look.lcd);
        EXPECT_EQ(box->ButtonImages("bottone_onoff"), ImagePair(look.onoff, look.onoff));
        EXPECT_EQ(box->ButtonImages("talk"), ImagePair(look.talk, "talk_rec"));
    }
    // Off and on again, the chosen theme comes back.
    box->Click("bottone_colore");
    box->Click("bottone_onoff");
    EXPECT_EQ(c.AppState.colourTheme, 1);
    box->Click("bottone_onoff");
    EXPECT_EQ(box->SpriteImage("lcd"), "lcd_arancione");
}

TEST(Buttons, AStoredThemeOutsideTheThreeIsThemeZero) {
    PanelBox box(3);
    // The stored value is left as it is while the box is off; switching on turns it into 0.
    EXPECT_EQ(box->context.AppState.colourTheme, 3);
    EXPECT_EQ(box->ButtonImages("talk"), ImagePair("talk_off", "talk_off"));
    box->Click("bottone_onoff");
    EXPECT_EQ(box->context.AppState.colourTheme, 0);
    EXPECT_EQ(box->SpriteImage("lcd"), "lcd_blu");
}

// Reads the bytes as they are, white space included. A file that cannot be opened gives an empty
// string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Buttons, ReportOpensTheReportPageWithTheOpenerAsOneArgumentWithoutAShell) {
    testing::TempDir folder;
    const std::string opener = folder / "opener";
    const std::string seen = folder / "seen";
    {
        std::ofstream script(opener);
        // The script records how many arguments it got and the first of them, so a split address
        // would show as a count above 1.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen << "'\n";
    }
    // The script is started directly as a program, so it needs the execute permission.
    chmod(opener.c_str(), 0700);
    RadioBoxOptions options;
    options.opener = opener;
    // A web host that a shell would read as more than one word and a second command.
    const std::string host = "http://127.0.0.1:9/a b;touch " + (folder / "touched");
    options.webHost = host;
    PanelBox box(0, options);
    box->Click("bottone_report");  // acts while the box is off

    // The opener runs as a process of its own, so the test waits for its file, for ten seconds at
    // most.
    for (auto end = std::chrono::steady_clock::now() + 10s;
         !std::filesystem::exists(seen) && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(10ms);
    }
    // The shell creates the file before printf fills it, so its existence does not yet mean that
    // the text is there.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ReadWhole(seen), "1|" + host + "/report-abuse");
    EXPECT_FALSE(std::filesystem::exists(folder / "touched"));
}

TEST(Buttons, AnOpenerThatCannotBeStartedIsLogged) {
    RadioBoxOptions options;
    options.opener = "velmora-no-such-opener";
    PanelBox box(0, options);
    box->Click("bottone_report");
    EXPECT_TRUE(box->harness.log->Contains("velmora-no-such-opener"));
}

TEST(Buttons, TheScanReplyIsReadTheWayAtoiReadsIt) {
    struct Case {
        const char* reply;
        int target;
    };
    // Leading white space and one sign are accepted, digits count up to the first other character,
    // and a reply without leading digits gives 0. Numbers too large for an int stop at its limits.
    // The lowest int is written as a subtraction because 2147483648 is no int literal.
    for (Case test : {Case{"42", 42}, Case{"  42abc", 42}, Case{"\t+7", 7}, Case{"-3", -3},
                      Case{"x42", 0}, Case{"", 0}, Case{"0", 0}, Case{"NO105", 0},
                      Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(ScanTargetFromReply(test.reply), test.target) << '"' << test.reply << '"';
    }
}

TEST(Buttons, AScanWalksOneChannelEverySecondFrameToTheBusiestChannel) {
    PanelBox box;
    AppContext& c = box->context;
    // Another box on channel 2 of the same server makes it the busiest.
    RadioBoxOptions other;
    other.serverUrl = box.server.ServerUrl();
    // An address of its own makes the server count this box separately from the first.
    other.address = {0x02, 0, 0, 0, 0, 2};
    other.settingsFile = testing::SettingsFileBytes(2, 0, "Noname", 1);
    RadioBox elsewhere(other);
    elsewhere.Start();
    elsewhere.Frames(3);
    // A box counts on its channel only once it is switched on.
    elsewhere.Click("bottone_onoff");
    ASSERT_EQ(elsewhere.context.AppState.channel, 2);

    box->Click("bottone_onoff");
    // Starting at 98 makes the scan cross the end of the ring on its way to 2: 99, 1, 2.
    c.AppState.channel = 98;
    box->Click("bottone_scan");
    EXPECT_EQ(c.AppState.scanTarget, 2);

    const int chosen = SoundIdByName(c, "scelta");
    std::vector<int> channels;
    std::vector<std::string> users;
    // The frame that took the press may have made the first step already.
    int before = 98;
    // Three steps at one every second frame need about six frames; the limit of 12 ends the loop
    // if the scan never arrives.
    for (int frame = 0; frame < 12; ++frame) {
        if (c.AppState.channel != before) {
            channels.push_back(c.AppState.channel);
            users.push_back(c.AppState.channelUsers);
            before = c.AppState.channel;
        }
        // Leaves before the sound check, because the sound must be silent only while the scan is
        // still under way.
        if (c.AppState.scanTarget == 0) {
            break;
        }
        EXPECT_EQ(box->engine.GetSoundInstances(chosen), 0);
        box->Frames(1);
    }
    EXPECT_EQ(channels, (std::vector<int>{99, 1, 2}));
    // Channels passed on the way show "-"; a user count appears only for the channel where the
    // scan stops.
    EXPECT_EQ(users, (std::vector<std::string>{"-", "-", "2"}));  // the other box and this one
    EXPECT_EQ(c.AppState.scanTarget, 0);
    EXPECT_EQ(box->engine.GetSoundInstances(chosen), 1);
    // The texts follow the state one frame later.
    box->Frames(1);
    EXPECT_EQ(box->TextOf("testo_canale"), "CH:2");
    EXPECT_EQ(box->TextOf("_toto_players"), "CH USERS:2");
}

TEST(Buttons, AScanToTheChannelItStartsOnGoesAllTheWayRound) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");
    c.AppState.channel = 5;
    // The target equals the current channel. The scan steps before it compares, so it does not end
    // at once but takes 99 steps back to 5.
    c.AppState.scanTarget = 5;
    int steps = 0;
    // 99 steps at two frames each take about 198 frames, so 400 leaves ample room and still ends a
    // scan that never stops.
    for (int frame = 0; frame < 400 && c.AppState.scanTarget != 0; ++frame) {
        const int before = c.AppState.channel;
        box->Frames(1);
        steps += c.AppState.channel != before ? 1 : 0;
    }
    EXPECT_EQ(steps, 99);
    EXPECT_EQ(c.AppState.channel, 5);
    EXPECT_EQ(c.AppState.scanTarget, 0);
}

TEST(Buttons, NoScanWhenTheServerNamesNoChannel) {
    PanelBox box;
    AppContext& c = box->context;
    box->Click("bottone_onoff");  // no other box is on: the server answers 0
    box->Click("bottone_scan");
    // A target of 0 means that no scan is running, so a reply of 0 leaves the box where it is.
    EXPECT_EQ(c.AppState.scanTarget, 0);
    EXPECT_EQ(c.AppState.channel, 1);
}

}  // namespace
}  // namespace velmora
