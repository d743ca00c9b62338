#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/AppContext.h"

namespace velmora {

// The device identifier: the MD5 digest of the hardware address text, or none when the
// address cannot be read. Main thread, once during start-up.
std::optional<std::string> GetUUID(AppContext& context);

// The hardware address as six upper-case hexadecimal pairs joined by ":", or none; each
// failure writes its one diagnostic line to the log.
std::optional<std::string> macaddress(AppContext& context);

// 32 lower-case hexadecimal digits of the MD5 digest of the text's bytes; none for an
// empty text.
std::optional<std::string> stringFromMD5(std::string_view text);

// The current device's model name as the system reports it. Main thread.
std::string RiconosciDispositivo(AppContext& context);

}  // namespace velmora
