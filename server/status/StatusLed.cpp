/*
 * Shows the transfer state as two small images, one for each direction. SendLedWord and
 * ReceiveLedWord turn an activity into a word, and SetStatusLed looks such a word up in LedWords
 * to find the LED and its image. The words are put together from strings, so the table and
 * LedWordFor have to be changed together.
 */
#include "server/status/StatusLed.h"

#include <array>

#include "platform/types/ScreenClass.h"
#include "ui/SpritesAndTexts.h"

namespace velmora {
namespace {

enum class Led { Download, Upload };

struct LedWord {
    std::string_view word;
    Led led;
    std::string_view image;
};

constexpr std::array LedWords{
    LedWord{"download_idle", Led::Download, "led_down_idle"},
    LedWord{"download_download", Led::Download, "led_download"},
    LedWord{"download_errore", Led::Download, "led_spento"},
    LedWord{"upload_idle", Led::Upload, "led_up_idle"},
    LedWord{"upload_upload", Led::Upload, "led_upload"},
    LedWord{"upload_errore", Led::Upload, "led_spento"},
};

struct LedRow {
    float downloadX;
    float uploadX;
    float y;
};

LedRow RowForScreen(int screenLong) {
    return platform::ByScreenClass<LedRow>(screenLong, {425, 768, 38}, {435, 778, 41},
                                           {450, 790, 47});
}

// active is the one busy activity this LED accepts. For the upload LED, "upload" gives
// "upload_upload" and "idle" gives "upload_idle", while "download" gives nullopt.
std::optional<std::string> LedWordFor(std::string_view led, std::string_view active,
                                      std::string_view activity) {
    if (activity != active && activity != "idle" && activity != "errore") {
        return std::nullopt;
    }
    return std::string(led) + "_" + std::string(activity);
}

}  // namespace

void SetStatusLed(AppContext& context, std::string_view word) {
    const LedRow row = RowForScreen(context.AppState.screenLong);
    // A word that is not in the table runs through the loop without a match and leaves both LEDs
    // as they are.
    for (const LedWord& entry : LedWords) {
        if (entry.word != word) {
            continue;
        }
        const bool download = entry.led == Led::Download;
        // The sprite name depends on the LED alone, so the words of one LED all address the same
        // sprite and differ in the image.
        SpriteByName(context, download ? "sprite_led_download" : "sprite_led_upload",
                     std::string(entry.image), download ? row.downloadX : row.uploadX, row.y, 16,
                     16, 2, 1);
        return;
    }
}

std::optional<std::string> SendLedWord(std::string_view activity) {
    return LedWordFor("upload", "upload", activity);
}

std::optional<std::string> ReceiveLedWord(std::string_view activity) {
    return LedWordFor("download", "download", activity);
}

}  // namespace velmora
