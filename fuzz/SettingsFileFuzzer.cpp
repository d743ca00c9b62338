// Any bytes in the settings file are read without fault through the engine's file
// operations, every value as stored (a channel the box may not start on gives 1), the
// file left as it was, and a write after it gives the file's own layout back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings/SettingsFile.h"
#include "fuzz/FuzzFiles.h"
#include "tests/support/SettingsFileBytes.h"

namespace {

using namespace velmora::fuzz;

// The settings as the file layout stores them: little-endian 4-byte integers, the
// nickname up to its NUL; a value cut short reads as 0 and ends the file.
struct Stored {
    int channel = 0;
    int colourTheme = 0;
    std::string nickname;
    int eula = 0;
};

Stored Parse(const Bytes& bytes) {
    Stored stored;
    std::size_t at = 0;
    auto integer = [&] {
        if (bytes.size() - at < 4) {
            at = bytes.size();
            return 0;
        }
        return static_cast<int>(static_cast<std::int32_t>(TakeLittleEndian32(bytes, at)));
    };
    stored.channel = integer();
    stored.colourTheme = integer();
    stored.nickname = TakeText(bytes, at);
    stored.eula = integer();
    return stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RunFolder folder;
    const Bytes bytes(data, data + size);
    FileContext box(folder, velmora::kSettingsFileName, bytes);
    const std::string& path = box.path;
    velmora::AppContext& context = box.context;
    velmora::InitSettings(context);

    const Stored stored = Parse(bytes);
    const velmora::AppStateRecord& state = context.AppState;
    const bool startsOn = stored.channel >= 1 && stored.channel <= 99 &&
                          !(stored.channel >= 21 && stored.channel <= 89);
    Check(state.channel == (startsOn ? stored.channel : 1));
    Check(state.colourTheme == stored.colourTheme);
    Check(state.nickname == stored.nickname);
    Check(state.eulaAccepted == (stored.eula != 0));
    Check(ReadAll(path) == bytes);

    velmora::SettingsFile(context, "Scrivi");
    Check(ReadAll(path) == velmora::testing::SettingsFileBytes(state.channel, state.colourTheme,
                                                               state.nickname,
                                                               state.eulaAccepted ? 1 : 0));
    return 0;
}
