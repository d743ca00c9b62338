#pragma once

#include <string>

#include "core/AppContext.h"

namespace velmora {

// The LCD's "TX:" and "RX:" counts: the lengths of UploadQueue and ReplyQueue in
// decimal. Safe on any thread; each takes its queue's lock for the read only.
std::string DammiNumeroCallInvio(const AppContext& context);
std::string DammiNumeroCallRicevi(const AppContext& context);

}  // namespace velmora
