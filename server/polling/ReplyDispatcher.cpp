/*
 * Splits one record into pieces, picks the action by piece 0 and takes the other pieces by
 * position. Video and user-count records act at once and only while the app is powered on; chat
 * lines are posted for later and are accepted with the power off too.
 */
#include "server/polling/ReplyDispatcher.h"

#include <utility>
#include <vector>

#include "core/ServiceController.h"
#include "platform/runloop/RunLoop.h"
#include "server/channel/ChannelInfo.h"
#include "server/codec/Base64.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "ui/ImagesAndSounds.h"

namespace velmora {

ReplyDispatcher::ReplyDispatcher(AppContext& context, std::function<void()> showLastTalker)
    : context_(context), showLastTalker_(std::move(showLastTalker)) {}

void ReplyDispatcher::EseguiCallBacks(const std::string& record) {
    if (record.empty()) {
        return;
    }
    const std::vector<std::string> pieces = protocol::SplitRecord(record);
    if (pieces.size() < 2) {
        return;
    }
    const bool powerOn = context_.AppState.powerOn.load() == 1;
    ServiceController& controller = *context_.serviceController;

    // The positions follow ArrivaVelmoraRecord: movie 1, name 2, country 3, id 4, hence five
    // pieces. With four, the record matches no branch and is dropped. The talker is stored before
    // showLastTalker_ runs, since that shows the stored values.
    if (pieces[0] == protocol::record::ArrivaVelmora && powerOn && pieces.size() >= 5) {
        context_.AppState.talkerName = pieces[2];
        context_.AppState.talkerCountry = pieces[3];
        context_.AppState.talkerId = pieces[4];
        if (showLastTalker_) {
            showLastTalker_();
        }
        RequestChannelInfo(context_, 0);
        controller.RiproduciVideo(dataWithBase64EncodedString(pieces[1]));
    } else if (pieces[0] == protocol::record::NumeroUtentiVelmora && powerOn &&
               pieces.size() >= 3) {
        PlaySoundByName(context_, "rivedove_empty", 5, 0);
        context_.AppState.allUsers = pieces[1];
        controller.AggiornaAnnotazioniMappa(pieces[2]);
    } else if (pieces[0] == protocol::record::AggiornamentoLineeChat) {
        // html is copied because pieces is gone by the time the task runs; alive is checked before
        // context is used.
        context_.platform.runLoop->Post(
            [alive = std::weak_ptr<int>(alive_), context = &context_, html = pieces[1]] {
                if (!alive.expired()) {
                    context->serviceController->AggiornaChat(html);
                }
            });
    }
}

}  // namespace velmora
