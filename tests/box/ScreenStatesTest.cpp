#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box/Lcd.h"
#include "platform/views/AlertView.h"
#include "tests/support/RadioBox.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/StandInServer.h"
#include "ui/Lookup.h"

namespace velmora {
namespace {

using testing::ImagePair;
using testing::RadioBox;
using testing::RadioBoxOptions;
using testing::ServerThatIsDown;
using testing::StandInServer;

// Kept in the order in which the panel fills VirtualButtonTable, because the tests compare whole
// vectors. A button added, dropped or moved there has to change here too.
const std::vector<std::string> kPanelButtons{
    "talk",         "bottone_onoff",  "bottone_canale_indietro", "bottone_canale_avanti",
    "bottone_scan", "bottone_replay", "bottone_privato",         "bottone_toggle",
    "bottone_face", "bottone_colore"};
// These buttons sit in ButtonTable, the table that also holds the two agreement buttons, so
// finding exactly these three shows that the agreement's pair has gone.
const std::vector<std::string> kTopButtons{"bottone_ignore", "bottone_ignore2", "bottone_report"};

// Takes the names in table order and keeps duplicates, so comparing the result checks count and
// order as well as content. An empty table gives an empty vector.
template <typename Entry>
std::vector<std::string> Names(const std::vector<Entry>& table) {
    std::vector<std::string> names;
    for (const Entry& entry : table) {
        names.push_back(entry.name);
    }
    return names;
}

// Sets no settings file, so the box finds no stored acceptance and has to show the agreement.
RadioBoxOptions FirstStart(const std::string& serverUrl) {
    RadioBoxOptions options;
    options.serverUrl = serverUrl;
    return options;
}

// The stored bytes hold channel 1, colour theme 0, the nickname Noname and an accepted agreement.
// They are the same bytes the first-start test expects on disk after a click on accept, which ties
// this shortcut to what the box really writes.
RadioBoxOptions Accepted(const std::string& serverUrl, int screenClass = 1024) {
    RadioBoxOptions options;
    options.serverUrl = serverUrl;
    options.screenClass = screenClass;
    options.settingsFile = testing::SettingsFileBytes(1, 0, "Noname", 1);
    return options;
}

TEST(ScreenStates, FirstStartShowsTheAgreementAndAcceptingBuildsThePanelFrameByFrame) {
    StandInServer server;
    ASSERT_TRUE(server.started);
    RadioBox box(FirstStart(server.ServerUrl()));
    box.Start();
    box.Frames(1);
    AppContext& c = box.context;
    EXPECT_EQ(c.ScreenState, ScreenWord::EULA);
    EXPECT_EQ(c.RefreshScreen, 0);
    EXPECT_EQ(Names(c.ButtonTable), (std::vector<std::string>{"_eula_accept", "_eula_decline"}));
    struct Button {
        const char* name;
        float x;
    };
    for (Button button : {Button{"_eula_accept", 384}, Button{"_eula_decline", 608}}) {
        const platform::EngineSprite* sprite = box.engine.Sprite(ButtonIdByName(c, button.name));
        // Ends the test here when the name has no sprite, since the lines below read through the
        // pointer.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->x, button.x);
        EXPECT_EQ(sprite->y, 720);
        EXPECT_EQ(sprite->DrawnWidth(), 64);
        EXPECT_EQ(sprite->DrawnHeight(), 32);
        EXPECT_EQ(sprite->depth, 10);
    }

    // The release needs two frames: one takes it with the screen word still at EULA, the next acts
    // on it. Checking after each frame pins that delay.
    box.Hold("_eula_accept");
    box.MouseUp(box.CentreOf("_eula_accept"));
    box.Frames(1);  // takes the release
    EXPECT_EQ(c.ScreenState, ScreenWord::EULA);
    box.Frames(1);  // acts on it: accepted, and the agreement's entry action chains on
    EXPECT_EQ(c.ScreenState, ScreenWord::PreparaSfondo);
    EXPECT_EQ(c.RefreshScreen, 1);
    EXPECT_TRUE(c.AppState.eulaAccepted);
    // By now the acceptance is already on disk, before the panel has been built.
    EXPECT_EQ(testing::ReadBytes(box.harness.dataDir / "velmora.hlv"),
              testing::SettingsFileBytes(1, 0, "Noname", 1));
    box.Frames(1);
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
    EXPECT_EQ(Names(c.VirtualButtonTable), kPanelButtons);
    EXPECT_EQ(Names(c.ButtonTable), kTopButtons);
    // The panel frame leaves the LCD texts to one further frame, which also lowers RefreshScreen.
    box.Frames(1);
    EXPECT_EQ(c.RefreshScreen, 0);
    EXPECT_EQ(box.TextOf("_rx_count"), "RX:0");
}

TEST(ScreenStates, AnAcceptedStartBuildsThePanelOnTheSecondFrameAndTheLcdOnTheThird) {
    // Only the part before the first separator reaches the ticker: the news text below is "Canale
    // 95 aperto", without "ignorato".
    StandInServer server("Canale 95 aperto|--|ignorato");
    ASSERT_TRUE(server.started);
    RadioBox box(Accepted(server.ServerUrl()));
    box.Start();
    AppContext& c = box.context;

    // The first frame only moves the screen word on. Both tables are still empty, so nothing has
    // been built yet.
    box.Frames(1);
    EXPECT_EQ(c.ScreenState, ScreenWord::PreparaSfondo);
    EXPECT_EQ(c.RefreshScreen, 1);
    EXPECT_TRUE(c.VirtualButtonTable.empty());
    EXPECT_TRUE(c.ButtonTable.empty()) << "no agreement buttons";

    // The second frame builds the panel and has the server's answer, but RefreshScreen stays at 1
    // because the LCD is drawn on the third.
    box.Frames(1);
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
    EXPECT_EQ(c.RefreshScreen, 1);
    EXPECT_EQ(c.AppState.uiImagesLoaded, 1);
    EXPECT_EQ(c.ServerOnline, 1);
    EXPECT_EQ(Names(c.VirtualButtonTable), kPanelButtons);
    EXPECT_EQ(Names(c.ButtonTable), kTopButtons);
    EXPECT_EQ(c.NewsTicker.visible, 1);
    EXPECT_EQ(box.TextOf("news"), "Canale 95 aperto");
    EXPECT_EQ(box.SpriteImage("sprite_led_download"), "led_down_idle");
    EXPECT_EQ(box.SpriteImage("sprite_led_upload"), "led_up_idle");
    EXPECT_EQ(box.SpriteImage("lcd"), "lcd_spento");
    EXPECT_EQ(box.ButtonImages("bottone_onoff"), ImagePair("switch_off", "switch_off"));
    EXPECT_EQ(box.ButtonImages("talk"), ImagePair("talk_off", "talk_off"));
    EXPECT_TRUE(box.Shows("_testo_conn"));

    box.Frames(1);
    EXPECT_EQ(c.RefreshScreen, 0);
    // The box starts switched off: the black texts are hidden, the counters shown.
    for (const char* hidden :
         {"testo_canale", "proprieta_canale", "_online_players", "_toto_players"}) {
        // The text has to exist and be hidden. Without the lookup, a text that was never created
        // could be mistaken for one that is hidden.
        EXPECT_NE(TextIdByName(c, hidden), -1) << hidden;
        EXPECT_FALSE(box.Shows(hidden)) << hidden;
    }
    EXPECT_EQ(box.TextOf("proprieta_canale"), "FREE CHANNEL");
    EXPECT_EQ(box.TextOf("_online_players"), "ALL USERS:0");
    EXPECT_EQ(box.TextOf("_toto_players"), "CH USERS:0");
    EXPECT_TRUE(box.Shows("_rx_count"));
    EXPECT_TRUE(box.Shows("_tx_count"));
    EXPECT_EQ(box.TextOf("_tx_count"), "TX:0");
    // The table size is taken after the first full draw and compared after a forced second one. If
    // a redraw added texts instead of reusing them, the table would grow with each refresh.
    const std::size_t texts = c.TextTable.size();
    c.RefreshScreen = 1;
    box.Frames(1);
    EXPECT_EQ(c.TextTable.size(), texts) << "a redraw updates the texts in place";
}

TEST(ScreenStates, DecliningShowsTheFarewellAndTakesNoMoreInput) {
    StandInServer server;
    ASSERT_TRUE(server.started);
    RadioBox box(FirstStart(server.ServerUrl()));
    box.Start();
    box.Frames(1);
    // The centre is looked up before declining, because afterwards ButtonTable is empty and the
    // name can no longer be found.
    const platform::Point accept = box.CentreOf("_eula_accept");
    box.Click("_eula_decline");

    AppContext& c = box.context;
    EXPECT_EQ(c.ScreenState, ScreenWord::NOEULA);
    EXPECT_TRUE(c.ButtonTable.empty());
    const platform::EngineText* farewell = box.engine.Text(TextIdByName(c, "_exit"));
    ASSERT_NE(farewell, nullptr);
    EXPECT_EQ(farewell->string, "NOW YOU CAN CLOSE THE APP.");
    EXPECT_EQ(farewell->x, 512);
    EXPECT_EQ(farewell->y, 368);
    EXPECT_EQ(farewell->alignment, 1);
    EXPECT_EQ(FirstByName(c.TextTable, "_exit")->effect, "BLINK");

    // Presses and releases where the accept button used to be, with two frames for each half so
    // that a press would have time to act. The screen word and eulaAccepted must both stay as they
    // are.
    box.MouseDown(accept);
    box.Frames(2);
    box.MouseUp(accept);
    box.Frames(2);
    EXPECT_EQ(c.ScreenState, ScreenWord::NOEULA);
    EXPECT_FALSE(c.AppState.eulaAccepted);
    EXPECT_TRUE(c.VirtualButtonTable.empty());
}

// One box is built per screen class and its engine objects are compared with a table of positions.
// The values that do not vary with the class, such as the 64 pixel private button and the depths,
// are written into the checks themselves.
TEST(ScreenStates, EachScreenClassPlacesThePanelWhereItsLayoutSays) {
    struct Case {
        int screenClass;
        platform::Point privato;
        platform::Point talk;
        float talkSize;
        platform::Point knob;
        float knobSize;
        platform::Point lcd;
        platform::Point channelText;
        float noteY;
    };
    // The classes are separate layouts rather than one scaled: talk sits at x 850 and 1000 in the
    // first two but at 130 in the last, and the knob grows from 128 to 160 only there.
    const Case cases[] = {
        {480, {875, 272}, {850, 560}, 96, {785, 360}, 128, {415, 61}, {650, 80}, 616},
        {568, {1030, 130}, {1000, 540}, 128, {920, 175}, 128, {429, 65}, {655, 85}, 616},
        {1024, {935, 290}, {130, 665}, 128, {230, 585}, 160, {441, 70.5F}, {665, 90}, 744},
    };
    // The layout does not need a server, so one dead URL serves all three boxes.
    const ServerThatIsDown down;
    const std::string url = down.ServerUrl();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.screenClass);
        RadioBox box(Accepted(url, test.screenClass));
        box.Start();
        box.Frames(3);
        // The failed server check leaves an alert on the screen. Answering it under an assertion
        // also proves that it came up.
        ASSERT_TRUE(box.harness.AnswerAlert("OK"));
        const AppContext& c = box.context;
        const auto* privato =
            box.engine.VirtualButton(VirtualButtonIndexByName(c, "bottone_privato"));
        ASSERT_NE(privato, nullptr);
        EXPECT_EQ(privato->x, test.privato.x);
        EXPECT_EQ(privato->y, test.privato.y);
        EXPECT_EQ(privato->size, 64);
        const auto* talk = box.engine.VirtualButton(VirtualButtonIndexByName(c, "talk"));
        ASSERT_NE(talk, nullptr);
        // The engine's index 1 belongs to talk, the first name in kPanelButtons.
        EXPECT_EQ(talk->index, 1);
        EXPECT_EQ(talk->x, test.talk.x);
        EXPECT_EQ(talk->y, test.talk.y);
        EXPECT_EQ(talk->size, test.talkSize);
        const platform::EngineSprite* knob = box.engine.Sprite(c.VolumeKnob.spriteId);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->x, test.knob.x);
        EXPECT_EQ(knob->y, test.knob.y);
        EXPECT_EQ(knob->DrawnWidth(), test.knobSize);
        EXPECT_EQ(knob->depth, 50);
        // Cell 8 goes with the starting volume of 0.8.
        EXPECT_EQ(knob->frame, 8);
        const platform::EngineSprite* lcd = box.engine.Sprite(SpriteIdByName(c, "lcd"));
        ASSERT_NE(lcd, nullptr);
        EXPECT_EQ(lcd->x, test.lcd.x);
        EXPECT_EQ(lcd->y, test.lcd.y);
        EXPECT_EQ(lcd->depth, 500);
        const platform::EngineSprite* rack = box.engine.Sprite(SpriteIdByName(c, "sfondo"));
        ASSERT_NE(rack, nullptr);
        // The background has to cover the whole virtual screen in each class, so it is measured
        // against AppState instead of fixed numbers.
        EXPECT_EQ(rack->DrawnWidth(), c.AppState.virtualWidth);
        EXPECT_EQ(rack->DrawnHeight(), c.AppState.virtualHeight);
        const platform::EngineText* channel = box.engine.Text(TextIdByName(c, "testo_canale"));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->x, test.channelText.x);
        EXPECT_EQ(channel->y, test.channelText.y);
        EXPECT_EQ(box.engine.Text(TextIdByName(c, "_testo_conn"))->y, test.noteY);
        const platform::EngineSprite* report =
            box.engine.Sprite(ButtonIdByName(c, "bottone_report"));
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->x, 271);
        EXPECT_EQ(report->y, 0);
    }
}

// The channels tried lie on the edges of the ranges: 20 is the last free one, 21 and 89 bound the
// private ones, and the country channels begin at 90.
TEST(ScreenStates, TheLcdDescribesTheChannelByItsRange) {
    struct Case {
        int channel;
        const char* description;
    };
    StandInServer server;
    ASSERT_TRUE(server.started);
    RadioBox box(Accepted(server.ServerUrl()));
    box.Start();
    box.Frames(3);
    // The LCD texts are hidden while the box is off, so it has to be switched on before Shows can
    // be true.
    box.Click("bottone_onoff");
    for (Case test :
         {Case{20, "FREE CHANNEL"}, Case{21, "PRIVATE CHANNEL"}, Case{89, "PRIVATE CHANNEL"},
          Case{90, "ENGLAND CHANNEL"}, Case{94, "ITALY CHANNEL"}, Case{99, "RUSSIA CHANNEL"}}) {
        // The number and its label are separate fields, so both are set here. The description is
        // worked out from the number, and neither reaches the LCD until RefreshScreen is raised
        // and a frame has run.
        box.context.AppState.channel = test.channel;
        box.context.AppState.channelLabel = "CH:" + std::to_string(test.channel);
        box.context.RefreshScreen = 1;
        box.Frames(1);
        EXPECT_EQ(box.TextOf("proprieta_canale"), test.description) << test.channel;
        EXPECT_EQ(box.TextOf("testo_canale"), "CH:" + std::to_string(test.channel));
        EXPECT_TRUE(box.Shows("proprieta_canale"));
    }
    // One below and one above the valid channels: both give an empty description.
    EXPECT_EQ(ChannelDescription(box.context, 0), "");
    EXPECT_EQ(ChannelDescription(box.context, 100), "");
}

// The panel must be complete after the same three frames that a working server needs. Only what
// depends on the server differs: ServerOnline stays 0, the ticker is hidden and one alert is up.
TEST(ScreenStates, AServerThatIsDownStillGivesTheFullPanelWithoutTickerOrPolling) {
    const ServerThatIsDown down;
    RadioBox box(Accepted(down.ServerUrl()));
    box.Start();
    box.Frames(3);
    const AppContext& c = box.context;
    EXPECT_EQ(c.ScreenState, ScreenWord::Idle);
    EXPECT_EQ(c.RefreshScreen, 0);
    EXPECT_EQ(c.ServerOnline, 0);
    // The check counts as done even though it failed; the result is held separately in
    // ServerOnline.
    EXPECT_EQ(c.AppState.serverChecked, 1);
    EXPECT_EQ(Names(c.VirtualButtonTable), kPanelButtons);
    EXPECT_EQ(Names(c.ButtonTable), kTopButtons);
    EXPECT_EQ(c.NewsTicker.visible, 0);
    // Only the check's own exchange lit the download LED; nothing set the upload LED idle.
    EXPECT_EQ(SpriteIdByName(c, "sprite_led_upload"), -1);
    ASSERT_EQ(box.harness.shell.views.Alerts().size(), 1u);
    EXPECT_EQ(box.harness.shell.views.TopAlert()->Message(),
              "HV Server Connection failed.\nCheck app version or your Wi-Fi.");
    // It switches on all the same.
    box.harness.AnswerAlert("OK");
    box.Click("bottone_onoff");
    EXPECT_EQ(c.AppState.powerOn, 1);
    EXPECT_EQ(box.SpriteImage("lcd"), "lcd_blu");
}

// A box switched on, its server answering, on the channel given.
struct SwitchedOnBox {
    // The channel is written after the click, so switching on itself still runs with the stored
    // channel 1.
    explicit SwitchedOnBox(int channel = 1) : box(Accepted(server.ServerUrl())) {
        box.Start();
        box.Frames(3);
        box.Click("bottone_onoff");
        box.context.AppState.channel = channel;
    }
    // Has to stay declared before box: members are built in this order, and the box is built from
    // the server's URL. It also means that the server outlives the box.
    StandInServer server;
    RadioBox box;
};

// The channel range decides first and the lock letter second. Channel 5 asks nothing even with
// lock "B", while on channel 30 "B" asks for the existing password and "F" has a new one created.
TEST(ScreenStates, PrivateButtonAsksForThePasswordOnlyOnAPrivateChannel) {
    struct Case {
        int channel;
        const char* lock;
        // Empty when the button should do nothing; the loop then expects Idle and no alert, and
        // skips the rest.
        std::optional<ScreenWord> prompt;
        const char* title;
    };
    const Case cases[] = {
        {5, "B", std::nullopt, nullptr},
        {30, "B", ScreenWord::RichiestaPassword, "Enter a password..."},
        {30, "F", ScreenWord::ImmettiPassword, "Create a password..."},
        {89, "-", ScreenWord::ImmettiPassword, "Create a password..."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.channel);
        SwitchedOnBox on(test.channel);
        RadioBox& box = on.box;
        box.context.AppState.channelLock = test.lock;
        box.Click("bottone_privato");
        const auto& alerts = box.harness.shell.views.Alerts();
        if (!test.prompt) {
            EXPECT_EQ(box.context.ScreenState, ScreenWord::Idle);
            EXPECT_TRUE(alerts.empty());
            continue;
        }
        EXPECT_EQ(box.context.ScreenState, *test.prompt);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->Title(), test.title);
        // The screen word is still the prompt's, so a redraw that ran its action again would put a
        // second alert over the first.
        box.context.RefreshScreen = 1;  // a redraw while the prompt is up
        box.Frames(2);
        EXPECT_EQ(alerts.size(), 1u) << "one prompt at a time";

        // Confirmed without typing anything. The box returns to Idle, but privateUnlocked stays 0.
        ASSERT_TRUE(box.harness.AnswerAlert("OK!"));
        EXPECT_EQ(box.context.ScreenState, ScreenWord::Idle);
        box.Frames(1);
        EXPECT_EQ(box.context.RefreshScreen, 0);
        EXPECT_EQ(box.context.AppState.privateUnlocked, 0);
        // Shows that the empty answer unlocked nothing: talk brings up the refusal and no
        // recording starts.
        box.Hold("talk");
        ASSERT_NE(box.harness.shell.views.TopAlert(), nullptr);
        EXPECT_EQ(box.harness.shell.views.TopAlert()->Message(),
                  "Press Private to enter the password");
        EXPECT_TRUE(box.context.PlayerState.Is(PlayerWord::fermo));
    }
}

}  // namespace
}  // namespace velmora
