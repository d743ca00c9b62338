/*
 * Runs the chat field, the nickname field and the chat page without a window, against a server
 * that records the commands it receives. ChatBox first prepares settings and AppState, and
 * CreatePanels then builds the three views; typing goes through the view tree as real key input.
 * Pages reach the panel through AggiornaChat, which a test calls directly or reaches through the
 * reply queue and EseguiCallBacks. Requests that are answered later need frames to run, so those
 * checks wait with FramesUntil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/settings/SettingsFile.h"
#include "community/chat/ChatPanel.h"
#include "core/ViewTags.h"
#include "server/protocol/Commands.h"
#include "tests/community/RecordingStandIn.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SettingsFileBytes.h"
#include "tests/support/ShellHarness.h"

namespace velmora {
namespace {

using platform::Rect;

// The two ids differ in their first character, which AddressFor uses to give each box its own
// hardware address.
const std::string kUuid = "0123456789abcdef0123456789abcdef";
const std::string kOther = "fedcba9876543210fedcba9876543210";

// The chat head as the box must put it before every chat page, byte for byte.
const std::string kPhoneHead =
    "<head><style type=\"text/css\">@font-face { font-family:\"Commodore\";font-style: "
    "normal;src: url(Commodore.ttf); src: local(\"Commodore 64 Pixelized\"), "
    "url(\"Commodore.ttf\") format(\"truetype\");}body { font-family: \"Commodore\"; "
    "font-size:8px; text-shadow: 1px 1px black; background-color:transparent; }</style></head>";

// Argument-dependent lookup does not find this operator from inside the gtest templates, so frames
// are compared with EXPECT_TRUE(a == b) instead of EXPECT_EQ. The comparison is exact, as the
// frames are fixed layout numbers.
bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A windowless box with the real controller, views, web views, files and HTTP client,
// talking to the stand-in server.
class ChatBox {
  public:
    // The harness gets the device settings first and is launched before InitSettings. The test's
    // own uuid, model and screen class are written last, so those are the values that stand.
    ChatBox(const std::string& serverUrl, const std::string& model, int screenClass,
            const std::string& uuid = kUuid, std::optional<std::string> country = std::nullopt)
        : harness({}, SettingsFor(serverUrl, model, screenClass), std::nullopt, AddressFor(uuid),
                  std::nullopt, std::move(country)) {
        harness.Launch();
        // What start-up gives the chat: the settings file and AppState's values.
        InitSettings(context);
        context.DeviceInfo.uuid = uuid;
        context.DeviceInfo.model = model;
        context.AppState.screenLong = screenClass;
    }

    // Each box of a test its own hardware address.
    static platform::HardwareAddress AddressFor(const std::string& uuid) {
        // Changes a copy of the shared address. The last byte becomes the id's first character,
        // '0' or 'f' here, so the id must not be empty.
        platform::HardwareAddress address = testing::ShellHarness::kAddress;
        address[5] = static_cast<std::uint8_t>(uuid.front());
        return address;
    }

    static Settings SettingsFor(const std::string& url, const std::string& model, int screen) {
        Settings settings;
        settings.serverUrl = url;
        // The search starts behind the seven characters of the plain http prefix, so the cut falls
        // at the slash before the path. Without a path, find returns npos and the whole URL is
        // kept.
        settings.webHost = url.substr(0, url.find('/', 7));
        settings.deviceModel = model;
        settings.screenClass = screen;
        settings.bundleDir = VELMORA_BUNDLE_DIR;
        return settings;
    }

    // What switching on makes of the chat.
    void CreatePanels() {
        // The panel is created after the chat field but has to end up below it: over a backdrop at
        // index 0 it goes in at index 1 and pushes the field up.
        controller.creaChatField();
        controller.creaChatPanel();
        controller.creaNickField();
    }
    platform::TextField& Field(int tag) {
        // The view has to exist, so CreatePanels comes first. A view of another type under this
        // tag makes the cast throw std::bad_cast.
        return dynamic_cast<platform::TextField&>(*views.ViewWithTag(tag));
    }
    platform::WebView& Panel() {
        return dynamic_cast<platform::WebView&>(*views.ViewWithTag(ChatPanelTag));
    }
    std::string PanelBody() { return Panel().EvaluateScript("document.body.innerHTML"); }
    void Type(int tag, const std::string& text) {
        // Both fields clear when editing begins, so the typed text replaces the old. With an empty
        // text only Return is pressed.
        views.BeginEditing(Field(tag));
        views.TypeText(text);
        views.PressKey(platform::EditKey::Return);
    }
    // The slide's end.
    float MainViewY() {
        // Hands the views a time one second ahead, so the slide is over without the test waiting
        // for it.
        views.Advance(std::chrono::steady_clock::now() + std::chrono::seconds(1));
        return views.MainView().frame.y;
    }
    std::string SettingsPath() const { return harness.engine->WriteDir() + "/velmora.hlv"; }
    // Storing the settings leaves a file with a new inode, so this number shows a save even when
    // the bytes would be the same.
    ino_t SettingsInode() const { return testing::InodeOf(SettingsPath()); }

    // Declared first because the references below are bound to parts of it when the box is built.
    testing::ShellHarness harness;
    AppContext& context = harness.context;
    UntitledViewController& controller = harness.shell.viewController;
    platform::ViewTree& views = harness.shell.views;
};

TEST(ChatPanel, FramesFontsAndHeadsGoByScreenAndDeviceClass) {
    testing::RecordingStandIn server;
    struct Case {
        const char* model;
        int screen;
        Rect chat;
        Rect nick;
        Rect panel;
        float fontSize;
        bool phoneHead;
    };
    // The "Linux Desktop" row shares its frames with the iPhone of class 568 but has font size 16
    // and no phone head: frames follow the screen class, fonts and head follow the device.
    const Case cases[] = {
        {"iPhone", 568, {215, 155, 200, 15}, {430, 155, 100, 15}, {215, 175, 240, 125}, 8, true},
        {"iPod touch", 480, {210, 155, 140, 15}, {360, 155, 80, 15}, {210, 175, 180, 125}, 8, true},
        {"iPad", 1024, {435, 335, 300, 25}, {800, 335, 165, 25}, {435, 375, 530, 340}, 16, false},
        {"Linux Desktop",
         568,
         {215, 155, 200, 15},
         {430, 155, 100, 15},
         {215, 175, 240, 125},
         16,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + std::to_string(c.screen));
        ChatBox box(server.Url(), c.model, c.screen);
        // Takes index 0 of the main view, so that the panel's place at index 1 can be told from
        // simply being the lowest view.
        auto backdrop = std::make_shared<platform::View>();
        box.views.MainView().AddSubview(backdrop);
        box.CreatePanels();

        EXPECT_TRUE(box.Field(ChatFieldTag).frame == c.chat);
        EXPECT_TRUE(box.Field(NickFieldTag).frame == c.nick);
        EXPECT_TRUE(box.Panel().frame == c.panel);
        for (int tag : {ChatFieldTag, NickFieldTag}) {
            platform::TextField& field = box.Field(tag);
            EXPECT_EQ(field.fontName, "Helvetica");
            EXPECT_EQ(field.fontSize, c.fontSize);
            EXPECT_EQ(field.borderStyle, platform::BorderStyle::RoundedRect);
            EXPECT_TRUE(field.clearsOnBeginEditing && field.showsClearButtonWhileEditing);
            // Three parts of at most 255 reach this sum only when all are 255, which is white.
            EXPECT_EQ(field.textColour.r + field.textColour.g + field.textColour.b, 3 * 255);
        }
        EXPECT_EQ(box.Field(ChatFieldTag).placeholder, "Chat...");
        EXPECT_EQ(box.Field(NickFieldTag).placeholder, "Noname");
        EXPECT_EQ(box.views.MainView().Subviews()[1].get(), &box.Panel())
            << "the panel at index 1, under the fields";
        EXPECT_EQ(box.Panel().borderWidth, 1);
        EXPECT_EQ(box.Panel().cornerRadius, 5);
        EXPECT_TRUE(box.Panel().backgroundColour.IsClear());
        EXPECT_EQ(box.PanelBody(), "Loading...");

        box.controller.AggiornaChat("<p>hi</p>");
        EXPECT_EQ(box.PanelBody(), "<p>hi</p>");
        // The heads differ only in the font size, and "12px" is one character longer than "8px".
        EXPECT_EQ(ChatHead(c.phoneHead).size(), c.phoneHead ? 311u : 312u);
    }
    std::string tabletHead = kPhoneHead;
    // 13 is the length of "font-size:8px". Building the tablet head from the phone head shows that
    // nothing else may differ.
    tabletHead.replace(tabletHead.find("font-size:8px"), 13, "font-size:12px");
    EXPECT_EQ(ChatHead(true), kPhoneHead);
    EXPECT_EQ(ChatHead(false), tabletHead);
}

TEST(ChatPanel, TheChatFieldSlidesTheMainViewUpWhileItIsEdited) {
    testing::RecordingStandIn server;
    struct Case {
        const char* model;
        int screen;
        float slide;
    };
    // The device decides here as well: class 568 slides by 35 on the iPhone and not at all on the
    // desktop.
    for (Case c : {Case{"iPad", 1024, 95}, Case{"iPhone", 568, 35}, Case{"iPhone", 480, 35},
                   Case{"Linux Desktop", 568, 0}}) {
        SCOPED_TRACE(c.model + std::string(" ") + std::to_string(c.screen));
        ChatBox box(server.Url(), c.model, c.screen);
        box.CreatePanels();
        box.views.BeginEditing(box.Field(ChatFieldTag));
        // Up is negative y. For the desktop this compares with -0.0F, which equals 0.
        EXPECT_EQ(box.MainViewY(), -c.slide);
        // Goes straight from one field to the other, so leaving the chat field has to bring the
        // view down without the keyboard closing in between.
        box.views.BeginEditing(box.Field(NickFieldTag));
        EXPECT_EQ(box.MainViewY(), 0) << "back down; the nickname field does not slide";
        box.views.EndEditing();
        EXPECT_EQ(box.MainViewY(), 0);
    }
}

TEST(ChatPanel, AReplyEqualToTheBodyIsNotLoadedAgainButLoadingIsReplaced) {
    testing::RecordingStandIn server;
    ChatBox box(server.Url(), "iPad", 1024);
    box.CreatePanels();
    // 40 is only a marker: a load sets the counter back to 1, so a counter still at 40 means that
    // the page was not loaded again.
    box.context.ChatRefreshCounter = 40;
    // The panel already shows this very text, so the plain rule of skipping equal bodies would
    // leave the counter at 40.
    box.controller.AggiornaChat("Loading...");
    EXPECT_EQ(box.context.ChatRefreshCounter, 1) << "the placeholder is always replaced";

    box.controller.AggiornaChat("<p>uno</p>");
    EXPECT_EQ(box.PanelBody(), "<p>uno</p>");
    box.context.ChatRefreshCounter = 40;
    box.controller.AggiornaChat("<p>uno</p>");
    EXPECT_EQ(box.context.ChatRefreshCounter, 40) << "the same lines: no reload";
    box.controller.AggiornaChat("");
    EXPECT_EQ(box.PanelBody(), "") << "a failed request shows an empty page";
    EXPECT_EQ(box.context.ChatRefreshCounter, 1);

    // With the panel gone there is no body to compare with, yet the counter still has to start
    // again from 1.
    box.controller.CancellaView(ChatPanelTag);
    box.context.ChatRefreshCounter = 40;
    box.controller.AggiornaChat("<p>due</p>");
    EXPECT_EQ(box.context.ChatRefreshCounter, 1) << "no panel: only the counter";
}

TEST(ChatPanel, ALineIsSentAndTheRepliedPageScrolledToItsEnd) {
    testing::RecordingStandIn server;
    ChatBox box(server.Url(), "iPhone", 568);
    box.CreatePanels();

    // An empty line sends no command, but Return still ends the editing.
    box.Type(ChatFieldTag, "");
    EXPECT_TRUE(server.CommandsStartingWith("MessaggioChat").empty());
    EXPECT_EQ(box.views.FirstResponder(), nullptr) << "the keyboard closes all the same";

    for (int i = 0; i < 30; ++i) {
        box.Type(ChatFieldTag, "riga " + std::to_string(i));
    }
    EXPECT_EQ(box.views.FirstResponder(), nullptr);
    EXPECT_TRUE(box.Field(ChatFieldTag).text.empty());
    const auto sent = server.CommandsStartingWith("MessaggioChat");
    ASSERT_EQ(sent.size(), 30u);
    EXPECT_EQ(sent.back(), protocol::MessaggioChatCommand("riga 29", "Noname"));
    EXPECT_NE(box.PanelBody().find("riga 29"), std::string::npos);
    // The scroll happens once the page has loaded, so frames have to run before the offset moves.
    ASSERT_TRUE(box.harness.FramesUntil([&] { return box.Panel().ScrollOffset() > 0; }))
        << "thirty lines do not fit: the end is scrolled into view";
    // Asking for far more than the page's height stops at its end, which gives the largest offset
    // to compare with.
    EXPECT_EQ(box.Panel().EvaluateScript("window.scrollTo(0, 100000);"), "");
    const float end = box.Panel().ScrollOffset();
    box.Panel().EvaluateScript("window.scrollTo(0, 0);");
    // Called by hand after going back to the top, to show that finishing a load is what scrolls to
    // the end.
    box.controller.webViewDidFinishLoad(box.Panel());
    EXPECT_EQ(box.Panel().ScrollOffset(), end);
}

TEST(ChatPanel, ANicknameIsReportedAndStoredOnlyWhenItChanges) {
    testing::RecordingStandIn server;
    ChatBox box(server.Url(), "iPad", 1024, kUuid, "IT");
    box.CreatePanels();
    const auto inode = box.SettingsInode();
    ASSERT_NE(inode, 0u);
    // The default country stands although the locale says IT; it is replaced only when the
    // nickname changes.
    EXPECT_EQ(box.context.AppState.ownCountry, "BHO");

    box.views.BeginEditing(box.Field(NickFieldTag));
    EXPECT_TRUE(box.Field(NickFieldTag).text.empty()) << "the field clears when editing begins";
    box.views.TypeText("Noname");
    box.views.PressKey(platform::EditKey::Return);
    EXPECT_EQ(box.SettingsInode(), inode) << "unchanged: no file written";
    EXPECT_EQ(box.views.FirstResponder(), nullptr);

    // An empty nickname is a change like any other: it is stored, reported to the server and
    // brings in the locale's country.
    box.Type(NickFieldTag, "");
    EXPECT_EQ(box.context.AppState.nickname, "");
    EXPECT_EQ(box.context.AppState.ownCountry, "IT") << "the locale's country, once changed";
    EXPECT_NE(box.SettingsInode(), inode);
    // The final 0 says that the agreement is not accepted, as this box never went through it.
    EXPECT_EQ(testing::ReadBytes(box.SettingsPath()),
              testing::SettingsFileBytes(box.context.AppState.channel,
                                         box.context.AppState.colourTheme, "", 0));
    EXPECT_TRUE(box.harness.FramesUntil([&] {
        return server.CommandsStartingWith("AggiornaGameCenter") ==
               std::vector<std::string>{protocol::AggiornaGameCenterCommand(kUuid, "", "IT")};
    }));

    // Characters outside ASCII have to reach both AppState and the server's command unchanged.
    box.Type(NickFieldTag, "Marta ☀ 山田");
    EXPECT_EQ(box.context.AppState.nickname, "Marta ☀ 山田");
    EXPECT_TRUE(box.harness.FramesUntil(
        [&] { return server.CommandsStartingWith("AggiornaGameCenter").size() == 2; }));
    EXPECT_EQ(server.CommandsStartingWith("AggiornaGameCenter").back(),
              protocol::AggiornaGameCenterCommand(kUuid, "Marta ☀ 山田", "IT"));
}

TEST(ChatPanel, SwitchingOnReportsAChosenNicknameWithTheStoredCountry) {
    testing::RecordingStandIn server;
    {
        ChatBox box(server.Url(), "iPad", 1024, kUuid, "IT");
        box.CreatePanels();
        // The request for chat lines is sent after the panels were made, so its arrival marks a
        // point by which a nickname report would be expected. Without that wait, an empty list
        // would prove little.
        box.controller.AggiornaChatCallback();
        EXPECT_TRUE(box.harness.FramesUntil(
            [&] { return !server.CommandsStartingWith("DammiLinee").empty(); }));
        EXPECT_TRUE(server.CommandsStartingWith("AggiornaGameCenter").empty()) << "Noname";
    }
    ChatBox box(server.Url(), "iPad", 1024, kOther, "IT");
    // Has to be set before CreatePanels, because making the nickname field is what sends the
    // report.
    box.context.AppState.nickname = "Anna";
    box.CreatePanels();
    // The second call stands for switching on again and has to send a second report.
    box.CreatePanels();
    EXPECT_TRUE(box.harness.FramesUntil(
        [&] { return server.CommandsStartingWith("AggiornaGameCenter").size() == 2; }));
    EXPECT_EQ(server.CommandsStartingWith("AggiornaGameCenter").front(),
              protocol::AggiornaGameCenterCommand(kOther, "Anna", "BHO"))
        << "every switch-on, with the default country until the nickname is changed";
}

TEST(ChatPanel, ALineTypedOnOneBoxReachesTheOtherBoxsPanel) {
    testing::RecordingStandIn server;
    ChatBox anna(server.Url(), "iPad", 1024, kUuid);
    ChatBox bruno(server.Url(), "iPhone", 568, kOther);
    anna.CreatePanels();
    bruno.CreatePanels();
    anna.context.AppState.nickname = "Anna";

    anna.Type(ChatFieldTag, "ciao <a> tutti");
    // Bruno's box has no running dispatcher here, so the test takes its part: it asks for the
    // lines, waits for the one reply in the queue and hands it over itself.
    bruno.controller.AggiornaChatCallback();
    ASSERT_TRUE(bruno.harness.FramesUntil([&] { return bruno.context.ReplyQueue->Length() == 1; }));
    bruno.controller.EseguiCallBacks(*bruno.context.ReplyQueue->TakeFirst());
    ASSERT_TRUE(bruno.harness.FramesUntil([&] { return bruno.PanelBody() != "Loading..."; }));
    // The angle brackets Anna typed arrive as entities, so the page shows them as text and not as
    // a link element.
    EXPECT_NE(bruno.PanelBody().find("Anna</b>: ciao &lt;a&gt; tutti"), std::string::npos);
    EXPECT_EQ(bruno.PanelBody(), anna.PanelBody());
}

}  // namespace
}  // namespace velmora
