/*
 * Runs the start-up server check and prepares the scrolling news line. CheckServerStatus makes one
 * blocking exchange and, on either outcome, hands a text to PlaceNewsText, which records its id,
 * position and width in context.NewsTicker. ShowNewsPanel later works from that record, so the
 * check has to come first.
 */
#include "server/check/ServerCheck.h"

#include "core/ServiceController.h"
#include "platform/engine/Engine.h"
#include "platform/types/ScreenClass.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {
namespace {

// Just beyond the right edge, where AppLoop's scroll starts it.
void PlaceNewsText(AppContext& context, const std::string& text, const std::string& colour, int y) {
    platform::Engine& engine = *context.platform.engine;
    NewsTickerRecord& news = context.NewsTicker;
    news.text = text;
    news.y = static_cast<float>(y);
    // The fraction of the virtual width is dropped: 320.5 gives 320, and the text starts at 325.
    news.x = static_cast<int>(engine.GetVirtualWidth()) + 5;
    news.textId = TextByName(context, "news", text, static_cast<float>(news.x), news.y, 495, 32,
                             -16, 0, colour, 1, context.PixelmixFont, "NO");
    // Measured from the created text, so it has to follow the assignment of textId.
    news.width = static_cast<int>(engine.GetTextTotalWidth(news.textId));
}

}  // namespace

int NewsTickerY(int screenLong) {
    return platform::ByScreenClass(screenLong, 62, 70, 75);
}

void CheckServerStatus(AppContext& context, const std::string& product, const std::string& colour,
                       int y) {
    const std::string reply = context.serviceController->FaiRichiestaSync(
        protocol::CheckServerCommand(product, context.AppVersion, context.DeviceInfo.uuid));
    // No reply at all and an explicit refusal are handled alike, as being offline.
    if (reply.empty() || reply == protocol::Refusal) {
        context.ServerOnline.store(0);
        PlaceNewsText(context, "No connection to server.", colour, y);
        context.serviceController->showAlertWithTitle(
            std::string(protocol::ProductName),
            "HV Server Connection failed.\nCheck app version or your Wi-Fi.");
    } else {
        context.ServerOnline.store(1);
        // Only the first subfield of the reply is displayed.
        PlaceNewsText(context, protocol::SplitSubFields(reply).front(), colour, y);
    }
    // Set last and after both branches: it says that the check has finished, while ServerOnline
    // holds its outcome.
    context.AppState.serverChecked.store(1);
}

void ShowNewsPanel(AppContext& context, const std::string& mode) {
    if (mode != "news") {
        return;
    }
    platform::Engine& engine = *context.platform.engine;
    NewsTickerRecord& news = context.NewsTicker;
    engine.SetTextVisible(news.textId, 1);
    engine.SetTextY(news.textId, news.y);
    news.visible = 1;
}

}  // namespace velmora
