/*
 * Formats each queue's length as text; the two are read separately, so together they form no
 * single snapshot.
 */
#include "server/status/QueueCounts.h"

namespace velmora {

std::string DammiNumeroCallInvio(const AppContext& context) {
    return std::to_string(context.UploadQueue->Length());
}

std::string DammiNumeroCallRicevi(const AppContext& context) {
    return std::to_string(context.ReplyQueue->Length());
}

}  // namespace velmora
