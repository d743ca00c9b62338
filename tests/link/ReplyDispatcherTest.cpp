/*
 * Feeds single records to the reply dispatcher and checks what reaches the application state, the
 * scripted controller and the audio. Most tests call the dispatcher directly and compare the
 * controller's call list, which also fixes the order of the calls. Messages and user counts take
 * effect during the call, whereas chat lines are queued on the run loop and appear only after a
 * Drain. The box starts switched off, so tests of records that need power set powerOn themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/codec/Base64.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tests/link/LinkFixture.h"
#include "ui/ImagesAndSounds.h"

namespace velmora {
namespace {

using test::LinkBox;
using test::Record;
using Calls = std::vector<std::string>;

const std::string Movie = "moov bytes";

std::string MovieBase64() {
    return Base64Encode(Movie.data(), Movie.size());
}

TEST(ReplyDispatcher, AnIncomingMessageShowsTheTalkerRefreshesTheChannelAndPlays) {
    LinkBox box;
    box.context.AppState.powerOn = 1;
    // Answers the channel request that the dispatcher makes in the middle of handling the message;
    // its second piece becomes channelUsers.
    box.controller.syncReplies = {Record({"F", "4"})};

    box.dispatcher.EseguiCallBacks(
        Record({protocol::record::ArrivaVelmora, MovieBase64(), "Anna", "IT", "user-7"}));

    EXPECT_EQ(box.context.AppState.talkerName, "Anna");
    EXPECT_EQ(box.context.AppState.talkerCountry, "IT");
    EXPECT_EQ(box.context.AppState.talkerId, "user-7");
    // The order matters: the talker is shown and the channel refreshed before playback starts. The
    // movie arrives as Base64 and reaches the player decoded.
    EXPECT_EQ(box.controller.calls,
              (Calls{"show last talker",
                     "sync " + protocol::DammiInfoCanaleCommand(42, box.context.DeviceInfo.uuid),
                     "play " + Movie}));
    EXPECT_EQ(box.context.AppState.channelUsers, "4");
}

TEST(ReplyDispatcher, RecordsThatCannotBeActedOnAreDropped) {
    // Several cases are one step from a valid record. An incoming message needs five pieces, so
    // four are dropped even with the power on, and five are dropped with it off. A user count
    // needs its list as a third piece, and chat lines need their text.
    const std::vector<std::pair<std::string, int>> cases{
        {"", 1},
        {"NOCallback", 1},
        {Record({"Unknown", "1", "2", "3", "4"}), 1},
        {Record({protocol::record::ArrivaVelmora, MovieBase64(), "Anna", "IT"}), 1},
        {Record({protocol::record::ArrivaVelmora, MovieBase64(), "Anna", "IT", "user-7"}), 0},
        {Record({protocol::record::NumeroUtentiVelmora, "12"}), 1},
        {Record({protocol::record::NumeroUtentiVelmora, "12", "[]"}), 0},
        {std::string(protocol::record::AggiornamentoLineeChat), 1},
    };
    for (const auto& [record, powerOn] : cases) {
        SCOPED_TRACE(record + " with the box " + (powerOn ? "on" : "off"));
        LinkBox box;
        box.context.AppState.powerOn = powerOn;
        box.context.AppState.talkerName = "before";

        box.dispatcher.EseguiCallBacks(record);
        // Without the Drain, a chat update that was wrongly queued would go unnoticed.
        box.runLoop->Drain();

        EXPECT_TRUE(box.controller.calls.empty());
        EXPECT_EQ(box.context.AppState.talkerName, "before");
        EXPECT_EQ(box.context.AppState.allUsers, "");
        EXPECT_EQ(box.context.AppState.channelLabel, "");
    }
}

TEST(ReplyDispatcher, TheUserCountChimesAndGoesToTheStateAndTheListToTheMap) {
    LinkBox box;
    box.context.AppState.powerOn = 1;
    box.context.AppState.soundOn = 1;
    // The sound is written into the bundle and loaded under its name first, so that the dispatcher
    // has something to play.
    testing::WriteWave(box.bundle / "rivedove_empty.wav", 50);
    const int chime = LoadSoundByName(box.context, "rivedove_empty", "rivedove_empty.wav");

    box.dispatcher.EseguiCallBacks(
        Record({protocol::record::NumeroUtentiVelmora, "12", R"([["Anna","12.5","41.9"]])"}));

    EXPECT_EQ(box.context.AppState.allUsers, "12");
    EXPECT_EQ(box.controller.calls, Calls{R"(map [["Anna","12.5","41.9"]])"});
    // The chime is played once at volume 5 without looping, which the recording audio notes as the
    // sound id followed by "5 0".
    EXPECT_EQ(box.audio->played, Calls{std::to_string(chime) + " 5 0"});
}

TEST(ReplyDispatcher, ChatLinesReachTheChatOnlyAfterTheDispatchHasReturned) {
    LinkBox box;  // the box is off: chat lines are taken all the same

    // Goes through the controller rather than straight to the dispatcher, because the controller
    // notes when the dispatch has returned.
    box.controller.EseguiCallBacks(
        Record({protocol::record::AggiornamentoLineeChat, "<p>ciao</p>"}));
    EXPECT_EQ(
        box.controller.calls,
        (Calls{"dispatch " + Record({protocol::record::AggiornamentoLineeChat, "<p>ciao</p>"}),
               "returned from dispatch"}));

    box.runLoop->Drain();
    EXPECT_EQ(box.controller.calls.back(), "chat <p>ciao</p>");
}

TEST(ReplyDispatcher, ChatLinesStillQueuedWhenTheDispatcherIsGoneAreDropped) {
    LinkBox box;
    {
        // A second dispatcher on the same context: box.dispatcher outlives the Drain, so the line
        // is dropped because the dispatcher that queued it is gone.
        ReplyDispatcher shortLived(box.context, nullptr);
        shortLived.EseguiCallBacks(
            Record({protocol::record::AggiornamentoLineeChat, "<p>late</p>"}));
    }
    box.runLoop->Drain();
    EXPECT_TRUE(box.controller.calls.empty());
}

}  // namespace
}  // namespace velmora
