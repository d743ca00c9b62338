/*
 * Fetches a channel's lock and user count from the server and writes them into AppState.
 * RequestChannelInfo drives a loop in which ReplyForMode makes the exchange and StoreReply checks
 * and stores its result, the first usable reply ending the loop. The placeholder takes the same
 * route through StoreReply, so label and redraw flag have a single place where they are set.
 */
#include "server/channel/ChannelInfo.h"

#include <vector>

#include "core/ServiceController.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"

namespace velmora {
namespace {

// The reply taken when no request is made: "-" for lock and users.
std::string PlaceholderReply() {
    return protocol::RecordText({"-", "-"});
}

std::string ReplyForMode(AppContext& context, int mode) {
    const int channel = context.AppState.channel.load();
    const std::string& uuid = context.DeviceInfo.uuid;
    switch (mode) {
        case 0:
            return context.serviceController->FaiRichiestaSync(
                protocol::DammiInfoCanaleCommand(channel, uuid));
        case 1:
            return context.serviceController->FaiRichiestaSync(
                protocol::AggiornaInfoCanaleCommand(channel, uuid));
        default:
            return PlaceholderReply();
    }
}

// False for a failed attempt, which leaves every field as it was.
bool StoreReply(AppContext& context, const std::string& reply) {
    if (reply.empty()) {
        return false;
    }
    const std::vector<std::string> pieces = protocol::SplitRecord(reply);
    // Checked before the first assignment, so a short record can't leave the fields half updated;
    // pieces after the second are ignored.
    if (pieces.size() < 2) {
        return false;
    }
    AppStateRecord& state = context.AppState;
    state.channelLock = pieces[0];
    state.channelUsers = pieces[1];
    state.channelLabel = ChannelLabel(state.channel.load(), pieces[0]);
    context.RefreshScreen.store(1);
    return true;
}

}  // namespace

bool IsPrivateChannel(int channel) {
    return channel >= 21 && channel <= 89;
}

std::string ChannelLabel(int channel, const std::string& lock) {
    std::string label;
    if (IsPrivateChannel(channel)) {
        // Channel 21 with lock "B" gives "+CH:21", with any other lock "-CH:21"; channel 20 gives
        // "CH:20".
        label = lock == "B" ? "+" : "-";
    }
    return label + "CH:" + std::to_string(channel);
}

void RequestChannelInfo(AppContext& context, int mode) {
    // With three attempts and mode 0 the failing requests go out as modes 0, 1, 1; a limit of zero
    // goes straight to the placeholder.
    for (int attempt = 0; attempt < context.settings.channelInfoAttempts; ++attempt) {
        if (StoreReply(context, ReplyForMode(context, mode))) {
            return;
        }
        mode = 1;
    }
    StoreReply(context, PlaceholderReply());
}

}  // namespace velmora
