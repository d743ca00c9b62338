/*
 * Checks how RequestChannelInfo asks the server about a channel and what it stores. A test sets
 * the channel and the scripted replies of a LinkBox, makes the request, and compares the recorded
 * commands and the lock, users and label in AppState. The mode decides the first command: 0 sends
 * DammiInfoCanale, 1 sends AggiornaInfoCanale and 2 sends nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/channel/ChannelInfo.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "tests/link/LinkFixture.h"

namespace velmora {
namespace {

using test::LinkBox;

// The controller's call list shows a command with this prefix.
std::string Sync(std::string command) {
    return "sync " + command;
}

TEST(ChannelInfo, AReplyOfTwoOrMorePiecesStoresLockUsersAndLabel) {
    struct Case {
        int channel;
        std::string reply;
        std::string lock, users, label;
    };
    // Channels 21 to 89 get a sign in the label, + for lock B and - for the other locks here. 20
    // and 90 lie just outside and get none. The match is exact, so b gives -, and a third piece is
    // ignored.
    const std::vector<Case> cases{
        {42, test::Record({"B", "3"}), "B", "3", "+CH:42"},
        {42, test::Record({"F", "0"}), "F", "0", "-CH:42"},
        {21, test::Record({"B", "1"}), "B", "1", "+CH:21"},
        {89, test::Record({"F", "1"}), "F", "1", "-CH:89"},
        {20, test::Record({"B", "2"}), "B", "2", "CH:20"},
        {90, test::Record({"B", "2"}), "B", "2", "CH:90"},
        {7, test::Record({"B", "5"}), "B", "5", "CH:7"},
        {42, test::Record({"b", "4", "extra"}), "b", "4", "-CH:42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply + " on channel " + std::to_string(c.channel));
        LinkBox box;
        box.context.AppState.channel = c.channel;
        box.controller.syncReplies = {c.reply};

        RequestChannelInfo(box.context, 1);

        EXPECT_EQ(box.controller.calls,
                  std::vector<std::string>{Sync(protocol::AggiornaInfoCanaleCommand(
                      c.channel, box.context.DeviceInfo.uuid))});
        EXPECT_EQ(box.context.AppState.channelLock, c.lock);
        EXPECT_EQ(box.context.AppState.channelUsers, c.users);
        EXPECT_EQ(box.context.AppState.channelLabel, c.label);
        EXPECT_EQ(box.context.RefreshScreen, 1);
    }
}

TEST(ChannelInfo, ModeTwoAsksNothingAndShowsThePlaceholder) {
    LinkBox box;
    box.context.AppState.channel = 30;

    RequestChannelInfo(box.context, 2);

    EXPECT_TRUE(box.controller.calls.empty());
    EXPECT_EQ(box.context.AppState.channelLock, "-");
    EXPECT_EQ(box.context.AppState.channelUsers, "-");
    // The placeholder lock is not B, so channel 30 gets the minus sign.
    EXPECT_EQ(box.context.AppState.channelLabel, "-CH:30");
    EXPECT_EQ(box.context.RefreshScreen, 1);
}

TEST(ChannelInfo, AFailedAttemptIsAskedAgainWithAggiornaInfoCanale) {
    // Taken from a box that is gone after this line, which works because new boxes share the same
    // uuid.
    const std::string uuid = LinkBox().context.DeviceInfo.uuid;
    const std::string first = Sync(protocol::DammiInfoCanaleCommand(42, uuid));
    const std::string again = Sync(protocol::AggiornaInfoCanaleCommand(42, uuid));
    // An empty reply and a reply of one piece both count as failures, since lock and users need
    // two.
    for (const std::string& failure : {std::string(), std::string("lonely")}) {
        SCOPED_TRACE("failed reply \"" + failure + "\"");
        LinkBox box;
        // The second reply is good, so the request stops after two commands.
        box.controller.syncReplies = {failure, test::Record({"F", "2"})};

        RequestChannelInfo(box.context, 0);

        EXPECT_EQ(box.controller.calls, (std::vector<std::string>{first, again}));
        EXPECT_EQ(box.context.AppState.channelUsers, "2");
        EXPECT_EQ(box.context.AppState.channelLabel, "-CH:42");
    }
}

TEST(ChannelInfo, AServerThatNeverAnswersEndsInThePlaceholderAfterTheLastAttempt) {
    LinkBox box;
    // Old values are put in first to show that failure replaces them instead of leaving them on
    // screen.
    box.context.AppState.channelLock = "B";
    box.context.AppState.channelUsers = "9";
    const std::string uuid = box.context.DeviceInfo.uuid;

    RequestChannelInfo(box.context, 0);

    // No replies are scripted, so all three attempts fail: one with the first command, then two
    // with the repeat command.
    EXPECT_EQ(box.controller.calls,
              (std::vector<std::string>{Sync(protocol::DammiInfoCanaleCommand(42, uuid)),
                                        Sync(protocol::AggiornaInfoCanaleCommand(42, uuid)),
                                        Sync(protocol::AggiornaInfoCanaleCommand(42, uuid))}));
    EXPECT_EQ(box.context.AppState.channelLock, "-");
    EXPECT_EQ(box.context.AppState.channelUsers, "-");
    EXPECT_EQ(box.context.AppState.channelLabel, "-CH:42");
    // A redraw is asked for after failure too, so that the placeholder appears.
    EXPECT_EQ(box.context.RefreshScreen, 1);
}

}  // namespace
}  // namespace velmora
