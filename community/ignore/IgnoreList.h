#pragma once

#include <string_view>

#include "core/AppContext.h"

namespace velmora {

// The file in the write folder that keeps the ignore list: the number of entries as a
// 4-byte little-endian integer, then each entry as userId, name and date joined by the
// sub-field separator and ended by a zero byte.
inline constexpr std::string_view kIgnoreListFileName = "vlm_ign.hlv";

// "Leggi" appends the file's entries to IgnoreList, writing the file from the list when
// it is missing; "Scrivi" writes the whole list, replacing the file; any other word does
// nothing. A count beyond the records present stops at the end of the file, and a record
// of fewer than three pieces leaves the missing fields empty. Main thread.
void IgnoreListFile(AppContext& context, std::string_view word);

// Writes the file, then sends the list to the server ("AzzeraListaIgnorati" when it is
// empty), holding the calling thread for the exchange. Main thread.
void SendIgnoreList(AppContext& context);

// Adds AppState's talker, with the local date and time of now, unless an entry has that
// user id already; then sends the list. An id already there writes and sends nothing.
// Main thread.
void IgnoreLastTalker(AppContext& context);

}  // namespace velmora
