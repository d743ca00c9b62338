/*
 * Fills the display from AppState and the controller's call counts, pairing each string with a row
 * of the layout table by index. The texts are addressed by name, which is also how the power
 * switch shows and hides the black ones between refreshes. ChannelDescription derives the second
 * text from the channel number and the country names in the context.
 */
#include "box/Lcd.h"

#include "core/ServiceController.h"
#include "platform/types/ScreenClass.h"
#include "server/channel/ChannelInfo.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {
namespace {

struct Place {
    float x;
    float y;
};

struct LcdText {
    const char* name;
    int alignment;
    int size;
    float spacing;
    int depth;
    const char* colour;
    bool onlyWhileOn;  // the black texts; the white counters are always shown
    Place class480;
    Place class568;
    Place larger;
};

// In the order the texts are made.
constexpr LcdText kLcdTexts[] = {
    {"testo_canale", 1, 64, -32, 459, "0-0-0-255", true, {650, 80}, {655, 85}, {665, 90}},
    {"proprieta_canale", 1, 32, -16, 459, "0-0-0-255", true, {650, 125}, {655, 130}, {665, 140}},
    {"_online_players", 0, 32, -16, 495, "0-0-0-255", true, {415, 185}, {432, 188}, {445, 192}},
    {"_toto_players", 2, 32, -16, 495, "0-0-0-255", true, {862, 185}, {875, 188}, {885, 192}},
    {"_rx_count", 0, 32, -16, 10, "255-255-255-255", false, {440, 28}, {450, 32}, {470, 38}},
    {"_tx_count", 2, 32, -16, 10, "255-255-255-255", false, {863, 28}, {873, 32}, {890, 38}},
};

}  // namespace

std::string ChannelDescription(const AppContext& context, int channel) {
    if (channel >= 1 && channel <= 20) {
        return "FREE CHANNEL";
    }
    // Tested before the country range, so a channel above 20 that IsPrivateChannel accepts reads
    // as private.
    if (IsPrivateChannel(channel)) {
        return "PRIVATE CHANNEL";
    }
    if (channel >= 90 && channel <= 99) {
        // Channel 90 reads entry 0 and channel 99 entry 9, so ChannelCountries needs ten entries.
        return context.ChannelCountries[static_cast<std::size_t>(channel - 90)] + " CHANNEL";
    }
    return {};
}

void ShowLcd(AppContext& context) {
    const AppStateRecord& state = context.AppState;
    ServiceController& controller = *context.serviceController;
    // Same order as kLcdTexts: a new row there needs its string at the same position here, or the
    // loop shows the wrong text or runs past this array.
    const std::string contents[] = {
        state.channelLabel,
        ChannelDescription(context, state.channel),
        "ALL USERS:" + state.allUsers,
        "CH USERS:" + state.channelUsers,
        "RX:" + controller.DammiNumeroCallRicevi(),
        "TX:" + controller.DammiNumeroCallInvio(),
    };
    // Read once, so the four black texts agree even if powerOn changes during the loop.
    const int on = state.powerOn.load();
    for (std::size_t i = 0; i < std::size(kLcdTexts); ++i) {
        const LcdText& text = kLcdTexts[i];
        const Place place =
            platform::ByScreenClass(state.screenLong, text.class480, text.class568, text.larger);
        TextByName(context, text.name, contents[i], place.x, place.y, text.depth, text.size,
                   text.spacing, text.alignment, text.colour, text.onlyWhileOn ? on : 1,
                   context.PixelmixOmbraFont, "NO");
    }
}

}  // namespace velmora
