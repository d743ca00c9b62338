/*
 * Checks what an AppContext holds right after construction, that two contexts keep separate state,
 * and that construction ends the process when a service is missing. Each test builds its own
 * TestServices and passes its platform, with default Settings, to the context. No start-up step
 * runs in between, so the values seen are those the constructor leaves behind. The death test
 * instead takes one service away from the platform before it builds the context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppContext.h"
#include "tests/support/ScreenWordPrinter.h"
#include "tests/support/TestServices.h"

namespace velmora {
namespace {

TEST(AppContext, EverySingletonHasItsConstructionValueBeforeStartUp) {
    testing::TestServices services;
    AppContext context(Settings{}, services.platform);

    const AppStateRecord& s = context.AppState;
    // The atomic fields are read with load() because a braced list in a range-for needs one
    // element type, here int. A failure reports the value but not which field held it.
    for (int number : {s.serverChecked.load(), s.uiImagesLoaded, s.soundOn, s.virtualWidth,
                       s.virtualHeight, s.screenLong, s.screenShort, s.colourTheme,
                       s.powerOn.load(), s.channel.load(), s.scanTarget, s.privateUnlocked}) {
        EXPECT_EQ(number, 0);
    }
    for (const std::string* text :
         {&s.nickname, &s.allUsers, &s.channelUsers, &s.channelLock, &s.channelLabel, &s.talkerName,
          &s.ownCountry, &s.talkerCountry, &s.talkerId}) {
        EXPECT_EQ(*text, "");
    }
    EXPECT_FALSE(s.eulaAccepted);
    EXPECT_EQ(context.DeviceInfo.uuid, "");
    EXPECT_EQ(context.DeviceInfo.model, "");

    EXPECT_EQ(context.ScreenState, ScreenWord::EULA);
    EXPECT_EQ(context.PlayerState.Text(), "fermo");
    EXPECT_EQ(context.AppVersion, "1.0");
    // These two counters begin at 1, unlike the zero fields around them, so code that compares
    // against them must not assume a zero start.
    EXPECT_EQ(context.FrameCounter, 1);
    EXPECT_EQ(context.ChatRefreshCounter, 1);
    EXPECT_EQ(context.RefreshScreen, 0);
    EXPECT_EQ(context.ServerOnline, 0);
    EXPECT_EQ(context.PixelmixFont, 0);
    EXPECT_EQ(context.PixelmixOmbraFont, 0);
    EXPECT_EQ(context.TextEffectClock, 0);
    EXPECT_EQ(context.serviceController, nullptr);

    EXPECT_EQ(context.UploadQueue->Length(), 0u);
    EXPECT_EQ(context.ReplyQueue->Length(), 0u);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments; the one-element list below has no comma and needs none.
    EXPECT_EQ(context.FBReadPermissions,
              (std::vector<std::string>{"email", "user_photos", "friends_photos"}));
    EXPECT_EQ(context.FBPublishPermissions, std::vector<std::string>{"publish_actions"});

    EXPECT_TRUE(context.ImageLoadQueue.empty());
    EXPECT_TRUE(context.ButtonTable.empty());
    EXPECT_TRUE(context.VirtualButtonTable.empty());
    EXPECT_TRUE(context.SpriteTable.empty());
    EXPECT_TRUE(context.TextTable.empty());
    EXPECT_TRUE(context.SoundTable.empty());
    EXPECT_TRUE(context.ImageTable.empty());
    EXPECT_TRUE(context.ProgressBarTable.empty());
    EXPECT_TRUE(context.IgnoreList.empty());

    const NewsTickerRecord& news = context.NewsTicker;
    EXPECT_EQ(news.textId + news.x + news.width + news.visible, 0);
    EXPECT_EQ(news.y, 0.0f);
    EXPECT_EQ(news.text, "");
    const VolumeKnobRecord& knob = context.VolumeKnob;
    EXPECT_EQ(knob.spriteId + knob.frame + knob.dragging + knob.anchorX + knob.anchorY, 0);
    EXPECT_EQ(knob.volume, 0.0f);
}

TEST(AppContext, AssetTablesHaveTheirFullRowsOfEmptyValues) {
    testing::TestServices services;
    AppContext context(Settings{}, services.platform);
    // The size is asserted first because the loop below would pass over an empty table without
    // checking anything.
    ASSERT_EQ(context.ColourThemes.size(), 3u);
    for (const ColourTheme& theme : context.ColourThemes) {
        // The joined text is empty only if every part is empty, so one comparison covers the whole
        // row.
        EXPECT_EQ(theme.lcdImage + theme.talkImage + theme.talkOffImage + theme.talkRecImage +
                      theme.switchImage,
                  "");
    }
    ASSERT_EQ(context.ChannelCountries.size(), 10u);
    for (const std::string& country : context.ChannelCountries) {
        EXPECT_EQ(country, "");
    }
    ASSERT_EQ(context.FlagTable.size(), 249u);
    for (const CountryFlag& flag : context.FlagTable) {
        EXPECT_EQ(flag.file + flag.imageName + flag.code, "");
    }
}

TEST(AppContext, TwoContextsShareNoState) {
    // Both contexts are given the same platform, so what must stay apart is the state each context
    // holds itself, not the services.
    testing::TestServices services;
    AppContext first(Settings{}, services.platform);
    AppContext second(Settings{}, services.platform);
    first.AppState.channel = 7;
    first.ScreenState = ScreenWord::Idle;
    // The queue is reached through a pointer, so this would show up in the second context if both
    // pointed at one queue.
    first.UploadQueue->Append("ReCVelmora");
    first.PlayerState.Set(PlayerWord::sento);
    EXPECT_EQ(second.AppState.channel, 0);
    EXPECT_EQ(second.ScreenState, ScreenWord::EULA);
    EXPECT_EQ(second.UploadQueue->Length(), 0u);
    EXPECT_EQ(second.PlayerState.Text(), "fermo");
}

TEST(AppContextDeathTest, AContextWithoutOneOfItsServicesIsNeverBuilt) {
    // The threadsafe style starts the test binary afresh for the dying statement instead of only
    // forking, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each row pairs the words expected in the death message with a lambda that empties one
    // service pointer. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const std::vector<std::pair<std::string, void (*)(Platform&)>> missing{
        {"log", [](Platform& p) { p.log.reset(); }},
        {"run loop", [](Platform& p) { p.runLoop.reset(); }},
        {"device", [](Platform& p) { p.device.reset(); }},
        {"engine", [](Platform& p) { p.engine.reset(); }},
        {"HTTP client", [](Platform& p) { p.http.reset(); }},
        {"media system", [](Platform& p) { p.media.reset(); }},
        {"opener", [](Platform& p) { p.opener.reset(); }},
        {"location service", [](Platform& p) { p.location.reset(); }},
        {"social client", [](Platform& p) { p.social.reset(); }},
    };
    for (const auto& [name, remove] : missing) {
        // Fresh services in each round leave exactly one missing: in the "run loop" round the log
        // is back in place.
        testing::TestServices services;
        remove(services.platform);
        // The construction runs in a child process, and its error output must contain, for
        // example, "without its log".
        EXPECT_DEATH(AppContext(Settings{}, services.platform), "without its " + name);
    }
}

}  // namespace
}  // namespace velmora
