/*
 * Matches AppState.talkerCountry against FlagTable and places the flag found on both sides of the
 * talker's name. ClearLastTalker deletes by the same three element names that ShowLastTalker uses,
 * so a name changed in one must change in the other.
 */
#include "box/LastTalker.h"

#include "platform/types/ScreenClass.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {
namespace {

struct TalkerLayout {
    int flag1X;
    int flag2X;
    int flagsY;
    int textX;
    int textY;
};

TalkerLayout LayoutForScreen(int screenLong) {
    return platform::ByScreenClass<TalkerLayout>(screenLong, {425, 805, 145, 650, 155},
                                                 {442, 815, 145, 655, 160},
                                                 {454, 825, 150, 665, 165});
}

constexpr std::size_t kUnknownFlagRow = 248;  // "BHO"

}  // namespace

void ShowLastTalker(AppContext& context) {
    const TalkerLayout layout = LayoutForScreen(context.AppState.screenLong);
    // Starts on the unknown-flag row, so a code the table lacks still gives an image. The table
    // must hold more than 248 rows, with that row at this index.
    const CountryFlag* row = &context.FlagTable[kUnknownFlagRow];
    for (const CountryFlag& flag : context.FlagTable) {
        if (flag.code == context.AppState.talkerCountry) {
            row = &flag;
            break;
        }
    }
    SpriteByName(context, "_flag_talker1", row->imageName, layout.flag1X, layout.flagsY, 48, 48, 10,
                 1);
    SpriteByName(context, "_flag_talker2", row->imageName, layout.flag2X, layout.flagsY, 48, 48, 10,
                 1);
    TextByName(context, "_last_talker", context.AppState.talkerName, layout.textX, layout.textY, 10,
               32, -16, 1, "255-255-255-255", 1, context.PixelmixOmbraFont, "ZOOM");
}

void ClearLastTalker(AppContext& context) {
    DeleteTextByName(context, "_last_talker");
    DeleteSpriteByName(context, "_flag_talker1");
    DeleteSpriteByName(context, "_flag_talker2");
    // "bottone_replay" requires this state before it starts a replay.
    context.PlayerState.Set(PlayerWord::fermo);
}

}  // namespace velmora
