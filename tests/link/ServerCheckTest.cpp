/*
 * Checks how the server's answer to the check command becomes the online flag, the news line and,
 * on failure, an alert. The scripted controller supplies the answer, so no network is involved,
 * and the engine's text object is compared with the ticker record in the context. The check
 * creates the text off screen and leaves the ticker stopped; ShowNewsPanel starts it later, so the
 * check has to run first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/check/ServerCheck.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tests/link/LinkFixture.h"

namespace velmora {
namespace {

const std::string FailureAlert =
    "alert Velmora: HV Server Connection failed.\nCheck app version or your Wi-Fi.";

struct CheckBox : test::LinkBox {
    // The resolution is set before any check because the news text is placed relative to the right
    // edge of the screen.
    CheckBox() { engine->SetVirtualResolution(1024, 768); }
    // Looks the text up by the id stored in the ticker record, so it is meaningful only after a
    // check has created the text.
    const platform::EngineText* News() const { return engine->Text(context.NewsTicker.textId); }
};

TEST(ServerCheck, AnAnswerBringsTheNewsAndAFailureTheAlert) {
    struct Case {
        std::string reply;
        int online;
        std::string news;
        bool alert;
    };
    // The news ends at the first "|--|", so "Prima|--|seconda|--|terza" gives "Prima". A leading
    // separator gives empty news but still counts as an answer, unlike an entirely empty reply,
    // which fails just as "NO105" does.
    const std::vector<Case> cases{
        {"Nuovo canale 95", 1, "Nuovo canale 95", false},
        {"Prima|--|seconda|--|terza", 1, "Prima", false},
        {"|--|dopo", 1, "", false},
        {"NO105", 0, "No connection to server.", true},
        {"", 0, "No connection to server.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reply \"" + c.reply + "\"");
        CheckBox box;
        box.controller.syncReplies = {c.reply};

        CheckServerStatus(box.context, "Velmora", "0-0-0-255", 75);

        std::vector<std::string> expected{
            "sync " + protocol::CheckServerCommand("Velmora", "1.0", box.context.DeviceInfo.uuid)};
        // The alert is expected after the request and only on failure, so a successful check must
        // leave the request as the single call.
        if (c.alert) {
            expected.push_back(FailureAlert);
        }
        EXPECT_EQ(box.controller.calls, expected);
        EXPECT_EQ(box.context.ServerOnline, c.online);
        EXPECT_EQ(box.context.AppState.serverChecked, 1);
        EXPECT_EQ(box.context.NewsTicker.text, c.news);
        EXPECT_EQ(box.context.NewsTicker.visible, 0);
        ASSERT_NE(box.News(), nullptr);
        EXPECT_EQ(box.News()->string, c.news);
    }
}

TEST(ServerCheck, TheNewsTextWaitsJustBeyondTheRightEdge) {
    CheckBox box;
    box.controller.syncReplies = {"Benvenuti su Velmora"};

    CheckServerStatus(box.context, "Velmora", "0-0-0-255", 70);

    const NewsTickerRecord& news = box.context.NewsTicker;
    // The screen is 1024 wide, so the text starts 5 beyond its right edge.
    EXPECT_EQ(news.x, 1029);
    EXPECT_EQ(news.y, 70.0f);
    EXPECT_EQ(news.width, static_cast<int>(box.engine->GetTextTotalWidth(news.textId)));
    EXPECT_GT(news.width, 0);
    const platform::EngineText& text = *box.News();
    EXPECT_EQ(text.x, 1029);
    EXPECT_EQ(text.y, 70);
    EXPECT_EQ(text.depth, 495);
    EXPECT_EQ(text.size, 32);
    EXPECT_EQ(text.spacing, -16);
    EXPECT_EQ(text.alignment, 0);
    // The colour argument "0-0-0-255" ends up as zero red, green and blue with an alpha of 255.
    EXPECT_EQ(text.red + text.green + text.blue, 0);
    EXPECT_EQ(text.alpha, 255);
    ASSERT_EQ(box.context.TextTable.size(), 1u);
    EXPECT_EQ(box.context.TextTable[0].name, "news");
}

TEST(ServerCheck, TheNewsLineSitsLowerOnLargerScreens) {
    // The position does not grow in proportion: from 480 to 1024 the argument more than doubles,
    // while the line moves by only 13.
    EXPECT_EQ(NewsTickerY(480), 62);
    EXPECT_EQ(NewsTickerY(568), 70);
    EXPECT_EQ(NewsTickerY(1024), 75);
}

TEST(ServerCheck, ShowNewsPanelStartsTheTickerOnlyForNews) {
    CheckBox box;
    box.controller.syncReplies = {"Notizie"};
    CheckServerStatus(box.context, "Velmora", "0-0-0-255", 62);
    // Hides the engine's text explicitly, so that its becoming visible below can only come from
    // ShowNewsPanel.
    box.engine->SetTextVisible(box.context.NewsTicker.textId, 0);

    ShowNewsPanel(box.context, "chat");
    EXPECT_EQ(box.context.NewsTicker.visible, 0);
    EXPECT_FALSE(box.News()->visible);

    ShowNewsPanel(box.context, "news");
    EXPECT_EQ(box.context.NewsTicker.visible, 1);
    EXPECT_TRUE(box.News()->visible);
    // Showing the panel keeps the height that was given to the check.
    EXPECT_EQ(box.News()->y, 62);
}

}  // namespace
}  // namespace velmora
