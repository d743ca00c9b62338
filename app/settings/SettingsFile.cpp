/*
 * Keeps the four lasting fields of AppState in one file. InitSettings puts the start-up values in
 * place first and reads second; when there is nothing to read, the reader hands over to the
 * writer, so those values become the first file. Reader and writer each spell out the layout, so a
 * field added or moved in one has to change in the other as well.
 */
#include "app/settings/SettingsFile.h"

#include <string>

#include "platform/engine/Engine.h"
#include "server/channel/ChannelInfo.h"

namespace velmora {
namespace {

const std::string kFileName(kSettingsFileName);

// Layout: channel, colour theme (4-byte integers), nickname and a NUL, then the user
// agreement as a 4-byte 0 or 1. A file that cannot be read is taken as missing; the
// engine never replaces anything but a regular file with the new one.
void ReadSettings(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    AppStateRecord& state = context.AppState;
    // Handle 0 stands for both cases, no regular file and a failed open, so the branch below
    // handles them alike.
    const int file = engine.GetFileExists(kFileName) == 1 ? engine.OpenToRead(kFileName) : 0;
    if (file == 0) {
        // This cannot loop: the "Scrivi" branch only writes, and AppState stays untouched.
        SettingsFile(context, "Scrivi");
        return;
    }
    state.channel = engine.ReadInteger(file);
    state.colourTheme = engine.ReadInteger(file);
    state.nickname = engine.ReadString(file);
    state.eulaAccepted = engine.ReadInteger(file) != 0;
    engine.CloseFile(file);
}

void WriteSettings(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    const AppStateRecord& state = context.AppState;
    const int file = engine.OpenToWrite(kFileName);
    engine.WriteInteger(file, state.channel);
    engine.WriteInteger(file, state.colourTheme);
    engine.WriteString(file, state.nickname);
    engine.WriteInteger(file, state.eulaAccepted ? 1 : 0);
    engine.CloseFile(file);
}

void SetStartUpValues(AppStateRecord& state) {
    state.serverChecked = 0;
    state.uiImagesLoaded = 0;
    state.colourTheme = 0;
    state.powerOn = 0;
    state.scanTarget = 0;
    state.privateUnlocked = 0;
    state.soundOn = 1;
    state.channel = 1;
    state.eulaAccepted = false;
    state.nickname = "Noname";
    state.allUsers = "0";
    state.channelUsers = "0";
    state.channelLock = "F";
    state.channelLabel.clear();
    state.talkerId.clear();
    state.talkerName = "None";
    state.ownCountry = "BHO";
    state.talkerCountry = "BHO";
}

}  // namespace

void InitSettings(AppContext& context) {
    // Must precede the read, which may write AppState out as it stands.
    SetStartUpValues(context.AppState);
    SettingsFile(context, "Leggi");
    const int channel = context.AppState.channel;
    // Runs after the read, so it covers a damaged file too: 0 and 100 become 1, while 99 is kept.
    if (IsPrivateChannel(channel) || channel < 1 || channel > 99) {
        context.AppState.channel = 1;
    }
}

void SettingsFile(AppContext& context, std::string_view word) {
    if (word == "Leggi") {
        ReadSettings(context);
    } else if (word == "Scrivi") {
        WriteSettings(context);
    }
}

}  // namespace velmora
