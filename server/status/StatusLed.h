#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/AppContext.h"

namespace velmora {

// Applies one LED state word ("download_idle", "download_download", "download_errore",
// "upload_idle", "upload_upload", "upload_errore"): creates or updates that LED's
// 16 x 16 sprite at its place for the screen class. Any other word, in any other letter
// case too, changes nothing. Main thread only.
void SetStatusLed(AppContext& context, std::string_view word);

// The state word for an activity word given to the upload LED ("upload", "idle",
// "errore") or to the download LED ("download", "idle", "errore"); none for any other.
std::optional<std::string> SendLedWord(std::string_view activity);
std::optional<std::string> ReceiveLedWord(std::string_view activity);

}  // namespace velmora
