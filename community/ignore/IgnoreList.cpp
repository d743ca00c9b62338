/*
 * Keeps the list of ignored users in step between memory, a local file and the server. A new entry
 * goes into the context's IgnoreList first, then the whole list is written to the file and sent.
 * Reading appends to the list, so a second read without clearing it would double the entries.
 */
#include "community/ignore/IgnoreList.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/ServiceController.h"
#include "core/SplitString.h"
#include "platform/device/DateFormatter.h"
#include "platform/engine/Engine.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"

namespace velmora {
namespace {

const std::string kFileName(kIgnoreListFileName);

void ReadIgnoreList(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    if (engine.GetFileExists(kFileName) != 1) {
        IgnoreListFile(context, "Scrivi");
        return;
    }
    const int file = engine.OpenToRead(kFileName);
    // A count of zero or less reads no records.
    const int count = engine.ReadInteger(file);
    // The count is only believed as far as the file goes.
    for (int i = 0; i < count && engine.FileEOF(file) == 0; ++i) {
        std::vector<std::string> pieces =
            SplitString(protocol::SubFieldSeparator, engine.ReadString(file));
        // Makes the three indexed reads below valid for a short record; pieces after the third are
        // dropped.
        pieces.resize(std::max<std::size_t>(pieces.size(), 3));
        context.IgnoreList.push_back({pieces[0], pieces[1], pieces[2]});
    }
    engine.CloseFile(file);
}

void WriteIgnoreList(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    const int file = engine.OpenToWrite(kFileName);
    // The count goes first because the reader uses it to know how many records to expect.
    engine.WriteInteger(file, static_cast<int>(context.IgnoreList.size()));
    for (const IgnoredUser& user : context.IgnoreList) {
        engine.WriteString(file, protocol::JoinSubFields({user.userId, user.name, user.date}));
    }
    engine.CloseFile(file);
}

}  // namespace

void IgnoreListFile(AppContext& context, std::string_view word) {
    if (word == "Leggi") {
        ReadIgnoreList(context);
    } else if (word == "Scrivi") {
        WriteIgnoreList(context);
    }
}

void SendIgnoreList(AppContext& context) {
    // Written before the exchange, so the file holds the current list whatever the server answers.
    IgnoreListFile(context, "Scrivi");
    const std::string& uuid = context.DeviceInfo.uuid;
    // An empty list has a command of its own, so removing the last entry also reaches the server.
    if (context.IgnoreList.empty()) {
        context.serviceController->FaiRichiestaAsync(protocol::AzzeraListaIgnoratiCommand(uuid));
        return;
    }
    std::vector<std::string> ids;
    for (const IgnoredUser& user : context.IgnoreList) {
        ids.push_back(user.userId);
    }
    context.serviceController->FaiRichiestaAsync(protocol::ListaIgnoratiCommand(uuid, ids));
}

void IgnoreLastTalker(AppContext& context) {
    const std::string& talkerId = context.AppState.talkerId;
    // Entries match by user id alone: the same name under another id is added as a new entry.
    if (std::any_of(context.IgnoreList.begin(), context.IgnoreList.end(),
                    [&](const IgnoredUser& user) { return user.userId == talkerId; })) {
        return;
    }
    context.IgnoreList.push_back(
        {talkerId, context.AppState.talkerName,
         platform::FormatLocalDate(std::chrono::system_clock::now(), "dd-MM-yyyy HH:mm")});
    SendIgnoreList(context);
}

}  // namespace velmora
