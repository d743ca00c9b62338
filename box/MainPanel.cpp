/*
 * Sets up the whole box once the agreement is accepted and then hands over to Idle. The images are
 * loaded first because the panel and its buttons refer to them by name. The server check follows,
 * and its result decides whether the LEDs, location, ignore list, polling and news take part; an
 * offline server does not stop the panel from being built. The names in the button tables are
 * those OnButton matches, so renaming a row means changing both.
 */
#include "box/MainPanel.h"

#include "box/FrontPanel.h"
#include "core/ServiceController.h"
#include "platform/types/ScreenClass.h"
#include "server/check/ServerCheck.h"
#include "server/status/StatusLed.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

struct Point {
    int x;
    int y;
};

// The three points are alternative centres, one for each screen class; the size and the images are
// shared by all three.
struct PanelButton {
    const char* name;
    const char* upImage;
    const char* downImage;
    int size;
    Point class480;
    Point class568;
    Point larger;
};

// After "talk", in the order in which they are polled.
constexpr PanelButton kVirtualButtons[] = {
    {"bottone_onoff", "switch_off", "switch_off", 130, {470, 272}, {480, 270}, {500, 290}},
    {"bottone_canale_indietro",
     "canale_indietro_su",
     "canale_indietro_giu",
     64,
     {575, 272},
     {595, 270},
     {615, 290}},
    {"bottone_canale_avanti",
     "canale_avanti_su",
     "canale_avanti_giu",
     64,
     {650, 272},
     {680, 270},
     {695, 290}},
    {"bottone_scan", "scan_su", "scan_giu", 64, {725, 272}, {760, 270}, {775, 290}},
    {"bottone_replay", "replay_su", "replay_giu", 64, {800, 272}, {840, 270}, {855, 290}},
    {"bottone_privato", "private_su", "private_giu", 64, {875, 272}, {1030, 130}, {935, 290}},
    {"bottone_toggle", "toggle_su", "toggle_giu", 64, {895, 180}, {935, 130}, {935, 210}},
    {"bottone_face", "face_su", "face_giu", 64, {895, 100}, {1030, 50}, {935, 130}},
    {"bottone_colore", "lcd_c_su", "lcd_c_giu", 64, {650, 30}, {935, 50}, {935, 50}},
};

// Holds only x, because the call in PrepareMainPanel gives these buttons the same y of 0 and size
// of 92 by 24.
struct TouchButton {
    const char* name;
    const char* image;
    int x;
};

// Along the top edge, the same on every screen class.
constexpr TouchButton kTouchButtons[] = {
    {"bottone_ignore", "ignore", 85},
    {"bottone_ignore2", "ignore2", 178},
    {"bottone_report", "report", 271},
};

// What the box does only when the server answered the start-up check.
void CheckServerOnce(AppContext& context) {
    // A nonzero serverChecked skips the calls further down as well as the check, so they are not
    // repeated.
    if (context.AppState.serverChecked.load() != 0) {
        return;
    }
    CheckServerStatus(context, "Velmora", "0-0-0-255", NewsTickerY(context.AppState.screenLong));
    if (context.ServerOnline.load() == 0) {
        return;
    }
    ServiceController& controller = *context.serviceController;
    SetStatusLed(context, "download_idle");
    SetStatusLed(context, "upload_idle");
    controller.Locazione();
    controller.IgnoreListFile("Leggi");
    controller.SendIgnoreList();
    controller.ControllaCallbacks();
}

}  // namespace

void PrepareMainPanel(AppContext& context) {
    AppStateRecord& state = context.AppState;
    if (state.uiImagesLoaded == 0) {
        context.appSteps.LoadUiImages(context);
        state.uiImagesLoaded = 1;
    }
    CheckServerOnce(context);
    // Creates "talk" ahead of the other virtual buttons. PollVirtualButtons stops at the first
    // entry it finds pressed or released, so the order of the entries is also their priority.
    BuildFrontPanel(context);
    TextByName(context, "_testo_conn",
               "* Download/Upload speed can be different and depend on your/other internet "
               "connection.",
               30, static_cast<float>(state.virtualHeight - 24), 10, 16, -2, 0, "255-180-0-255", 1,
               0, "NO");
    for (const PanelButton& button : kVirtualButtons) {
        const Point centre = platform::ByScreenClass(state.screenLong, button.class480,
                                                     button.class568, button.larger);
        VirtualButtonByName(context, button.name, centre.x, centre.y, button.size, button.upImage,
                            button.downImage, 255, 1);
    }
    for (const TouchButton& button : kTouchButtons) {
        ButtonByName(context, button.name, button.x, 0, 92, 24, button.image, 10, 1);
    }
    if (context.ServerOnline.load() != 0) {
        ShowNewsPanel(context, "news");
    }
    // The caller treats this state as chained and leaves RefreshScreen raised, so the next pass
    // runs ShowLcd for Idle.
    context.ScreenState = ScreenWord::Idle;
}

}  // namespace velmora
