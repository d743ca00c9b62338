/*
 * Holds the tables of image and sound names and loads them into the context. Fonts and basic
 * images load one by one, while the larger interface set is queued and then loaded by a single
 * call. That call takes the pixelmix font, so LoadFontsAndBasicImages must run before
 * LoadUiImages. The flag table also needs its codes and files by then, and AppState its screen
 * sizes.
 */
#include "app/assets/StartupAssets.h"

#include <array>

#include "platform/types/ScreenClass.h"
#include "ui/ImagesAndSounds.h"

namespace velmora {
namespace {

struct NamedFile {
    const char* name;
    const char* file;
};

// The array size is written by hand: an extra row fails to compile, but a missing one leaves an
// entry with null pointers that the loading loop would still pass on.
constexpr std::array<NamedFile, 9> kBasicImages = {{
    {"fondo_progress", "base_progressbar.png"},
    {"progressbar_verde", "progressbar_verde.png"},
    {"led_down_idle", "led_idle.png"},
    {"led_download", "led_download.png"},
    {"led_upload", "led_upload.png"},
    // The upload LED's idle look is the red one; the green "led_idle.png" is the download's.
    {"led_up_idle", "led_errore.png"},
    {"led_spento", "led_spento.png"},
    {"accept", "accept.png"},
    {"decline", "decline.png"},
}};

constexpr std::array<NamedFile, 5> kSounds = {{
    {"rivedove_on", "rivedove_on.wav"},
    {"rivedove_off", "rivedove_off.wav"},
    {"scelta", "rivedove_empty.wav"},
    {"click", "click.wav"},
    {"rivedove_empty", "scelta.wav"},
}};

struct FixedRequest {
    const char* name;
    const char* file;  // nullptr: the rack of the screen class
    int filterFlag;
};

// Requests are queued in this order, with filterFlag handed unchanged to QueueImage. Only
// "_sfondo" leaves its file null.
constexpr std::array<FixedRequest, 34> kFixedRequests = {{
    {"lcd_c_su", "lcd_c_su.png", 0},
    {"lcd_c_giu", "lcd_c_giu.png", 0},
    {"scan_su", "scan_su.png", 1},
    {"scan_giu", "scan_giu.png", 1},
    {"replay_su", "replay_su.png", 1},
    {"replay_giu", "replay_giu.png", 1},
    {"canale_avanti_su", "canale_avanti_su.png", 1},
    {"canale_avanti_giu", "canale_avanti_giu.png", 1},
    {"canale_indietro_su", "canale_indietro_su.png", 1},
    {"canale_indietro_giu", "canale_indietro_giu.png", 1},
    {"private_su", "private_su.png", 1},
    {"private_giu", "private_giu.png", 1},
    {"face_su", "face_su.png", 1},
    {"face_giu", "face_giu.png", 1},
    {"ignore", "ignore.png", 1},
    {"ignore2", "ignore2.png", 1},
    {"report", "report.png", 1},
    {"lcd_spento", "lcd_off.png", 0},
    {"switch_off", "switch_off.png", 0},
    {"talk_off", "talk_off.png", 1},
    {"talk_rec", "talk_rec.png", 1},
    {"_sfondo", nullptr, 0},
    {"toggle_su", "toggle_camera_su.png", 1},
    {"toggle_giu", "toggle_camera_giu.png", 1},
    {"lcd_blu", "lcd_blu.png", 0},
    {"lcd_arancione", "lcd_arancione.png", 0},
    {"lcd_verde", "lcd_verde.png", 0},
    {"switch_blu", "switch_blu.png", 0},
    {"switch_arancione", "switch_arancione.png", 0},
    {"switch_verde", "switch_verde.png", 0},
    {"talk_blu", "talk_blu.png", 0},
    {"talk_arancione", "talk_arancione.png", 0},
    {"talk_verde", "talk_verde.png", 0},
    {"volume", "vol_sprite_2.png", 1},
}};

const char* RackFile(int screenLong) {
    return platform::ByScreenClass(screenLong, "rack_960.png", "rack_1136.png", "rack_1024.png");
}

}  // namespace

void LoadFontsAndBasicImages(AppContext& context) {
    // Kept in the context because LoadUiImages hands this font to LoadQueuedImages later.
    context.PixelmixFont = LoadImageByName(context, "pixelmix", "pixelmix.png");
    context.PixelmixOmbraFont = LoadImageByName(context, "pixelmix_ombra", "pixelmix_ombra.png");
    for (const NamedFile& image : kBasicImages) {
        LoadImageByName(context, image.name, image.file);
    }
}

void LoadSounds(AppContext& context) {
    for (const NamedFile& sound : kSounds) {
        LoadSoundByName(context, sound.name, sound.file);
    }
}

void LoadUiImages(AppContext& context) {
    for (const FixedRequest& request : kFixedRequests) {
        // For "_sfondo" this picks one of the three rack files by screenLong; the other rows use
        // their own file.
        const char* file = request.file ? request.file : RackFile(context.AppState.screenLong);
        QueueImage(context, request.name, file, request.filterFlag);
    }
    // Taken by reference, so the built name stays in the table for later lookups: a code "it"
    // would give "flag_it". With 249 flags, 34 + 249 = 283 images are queued.
    for (CountryFlag& flag : context.FlagTable) {
        flag.imageName = "flag_" + flag.code;
        QueueImage(context, flag.imageName, flag.file, 0);
    }
    // Runs after both loops, so fixed images and flags load together; the two halves give the
    // centre of the virtual screen.
    LoadQueuedImages(context, static_cast<float>(context.AppState.virtualWidth / 2),
                     static_cast<float>(context.AppState.virtualHeight / 2), context.PixelmixFont,
                     3);
}

}  // namespace velmora
