/*
 * Looks a control's name up in a constexpr table of names, power conditions and actions, and runs
 * the action of the row that matches. Some actions take effect at once; others set ScreenState and
 * rely on the RefreshScreen raised by OnButton, which lets ApplyState run that state's entry
 * action. AppState.powerOn ties the two halves together: the table's condition reads it, while
 * SwitchOn and SwitchOff write it. A scan starts here by parsing the server's reply into
 * AppState.scanTarget, and ScanStep ends it.
 */
#include "box/ButtonDispatcher.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "box/FrontPanel.h"
#include "box/KnobAndScan.h"
#include "box/LastTalker.h"
#include "core/ServiceController.h"
#include "core/ViewTags.h"
#include "platform/device/Opener.h"
#include "platform/runloop/RunLoop.h"
#include "server/channel/ChannelInfo.h"
#include "server/protocol/Commands.h"
#include "server/status/StatusLed.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

// Shown while the box is on, hidden while it is off.
constexpr const char* kPoweredTexts[] = {
    "news", "_online_players", "testo_canale", "proprieta_canale", "_toto_players", "_last_talker"};

void Click(AppContext& context) {
    PlaySoundByName(context, "click", 80, 0);
}

void ShowPoweredTexts(AppContext& context, int visible) {
    for (const char* name : kPoweredTexts) {
        SetTextVisibleByName(context, name, visible);
    }
}

// Brings the box back in the theme it had, since ApplyColourTheme with 1 does not advance the
// stored index. The texts hidden by SwitchOff are shown again, while the chat views it removed are
// created anew.
void SwitchOn(AppContext& context) {
    ServiceController& controller = *context.serviceController;
    AppStateRecord& state = context.AppState;
    PlaySoundByName(context, "rivedove_on", 80, 0);
    ApplyColourTheme(context, 1);
    ShowPoweredTexts(context, 1);
    controller.FaiRichiestaAsync(
        protocol::AccesoSonmiraCommand(state.channel, context.DeviceInfo.uuid));
    RequestChannelInfo(context, 1);
    controller.creaChatField();
    controller.creaChatPanel();
    controller.creaNickField();
    controller.InizializzaMappa();
    controller.StartCaptureSession();
    state.powerOn = 1;
    controller.CameraToggle();
    // After the current frame; the context outlives the run loop's tasks.
    context.platform.runLoop->Post([&context] {
        if (context.serviceController != nullptr) {
            context.serviceController->AggiornaChatCallback();
        }
    });
}

// Sets Spento but leaves the dark look to ApplyState, which draws it and moves on to Idle without
// running ShowLcd. The texts are therefore hidden here and not by the LCD's own visibility rule.
void SwitchOff(AppContext& context) {
    ServiceController& controller = *context.serviceController;
    AppStateRecord& state = context.AppState;
    PlaySoundByName(context, "rivedove_off", 80, 0);
    context.ScreenState = ScreenWord::Spento;
    ShowPoweredTexts(context, 0);
    controller.CancellaView(ChatFieldTag);
    controller.CancellaView(ChatPanelTag);
    controller.FaiRichiestaAsync(
        protocol::SpegneSonmiraCommand(state.channel, context.DeviceInfo.uuid));
    state.powerOn = 0;
    SetStatusLed(context, "download_idle");
    SetStatusLed(context, "upload_idle");
    controller.ChiudiMappa();
    controller.StopCaptureSession();
}

// Waits for the reply on the calling thread, because the target is parsed from it right after. A
// reply that does not start with a number gives 0, the value ScanStep also stores when a scan
// ends.
void RequestScan(AppContext& context) {
    const std::string reply =
        context.serviceController->FaiRichiestaSync(protocol::ScaNCommand(context.DeviceInfo.uuid));
    context.AppState.scanTarget = ScanTargetFromReply(reply);
}

// Removes entries of the table that HandleTouch is walking through. That works because HandleTouch
// passes a copy of the name and returns straight after OnButton, without touching the table again.
void LeaveAgreement(AppContext& context) {
    context.serviceController->CancellaView(EulaViewTag);
    DeleteButtonByName(context, "_eula_accept");
    DeleteButtonByName(context, "_eula_decline");
}

enum class Needs { Nothing, PowerOn };

struct Row {
    std::string_view name;
    Needs needs;
    void (*action)(AppContext& context);
};

ServiceController& Controller(AppContext& context) {
    return *context.serviceController;
}

// In the order the names are tested.
constexpr Row kRows[] = {
    {"talk", Needs::PowerOn,
     [](AppContext& c) {
         ApplyColourTheme(c, 1);  // the themed up image back on "talk"
         c.ScreenState = ScreenWord::fine_rec;
     }},
    {"bottone_onoff", Needs::Nothing,
     [](AppContext& c) { c.AppState.powerOn.load() == 1 ? SwitchOff(c) : SwitchOn(c); }},
    {"bottone_replay", Needs::PowerOn,
     [](AppContext& c) {
         if (c.PlayerState.Is(PlayerWord::fermo)) {
             Controller(c).ReplayLastMessage();
             ShowLastTalker(c);
         }
     }},
    {"bottone_scan", Needs::PowerOn,
     [](AppContext& c) {
         Click(c);
         RequestScan(c);
     }},
    {"bottone_colore", Needs::PowerOn,
     [](AppContext& c) {
         Click(c);
         ApplyColourTheme(c, 0);
     }},
    {"bottone_canale_indietro", Needs::PowerOn,
     [](AppContext& c) {
         Click(c);
         StepChannel(c, -1);
         RequestChannelInfo(c, 1);
     }},
    {"bottone_canale_avanti", Needs::PowerOn,
     [](AppContext& c) {
         Click(c);
         StepChannel(c, +1);
         RequestChannelInfo(c, 1);
     }},
    {"bottone_privato", Needs::PowerOn,
     [](AppContext& c) {
         // A lock of "B" leads to the prompt for entering a password, any other value to the one
         // for creating it. On a channel that is not private, ScreenState stays as it was.
         if (IsPrivateChannel(c.AppState.channel)) {
             c.ScreenState = c.AppState.channelLock == "B" ? ScreenWord::RichiestaPassword
                                                           : ScreenWord::ImmettiPassword;
         }
     }},
    {"bottone_toggle", Needs::PowerOn, [](AppContext& c) { Controller(c).CameraToggle(); }},
    {"bottone_face", Needs::PowerOn, [](AppContext& c) { Controller(c).FBLogin(); }},
    {"bottone_ignore", Needs::PowerOn,
     [](AppContext& c) {
         if (!c.AppState.talkerId.empty()) {
             Controller(c).FermaVideo();  // ends a playback in progress
             Controller(c).DomandaIgnora();
         }
     }},
    {"bottone_ignore2", Needs::Nothing, [](AppContext& c) { Controller(c).MostraListaIgnora(); }},
    {"bottone_report", Needs::Nothing,
     [](AppContext& c) { c.platform.opener->OpenWebPage(c.settings.webHost + "/report-abuse"); }},
    {"_eula_accept", Needs::Nothing,
     [](AppContext& c) {
         LeaveAgreement(c);
         c.AppState.eulaAccepted = true;
         c.appSteps.SettingsFile(c, "Scrivi");
         c.ScreenState = ScreenWord::EULA;  // its entry action now finds the agreement accepted
     }},
    {"_eula_decline", Needs::Nothing,
     [](AppContext& c) {
         LeaveAgreement(c);
         c.ScreenState = ScreenWord::NOEULA;
     }},
};

}  // namespace

void OnButton(AppContext& context, const std::string& name) {
    for (const Row& row : kRows) {
        if (row.name == name) {
            // "bottone_onoff" carries Needs::Nothing because it has to work while powerOn is 0;
            // with Needs::PowerOn it could not switch the box on.
            if (row.needs == Needs::Nothing || context.AppState.powerOn.load() == 1) {
                row.action(context);
            }
            break;
        }
    }
    context.RefreshScreen = 1;
}

int ScanTargetFromReply(std::string_view reply) {
    std::size_t at = 0;
    // Where char is signed, the cast keeps bytes above 127 from reaching isspace as negative
    // values, which is undefined behaviour; isdigit below needs it too.
    while (at < reply.size() && std::isspace(static_cast<unsigned char>(reply[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < reply.size() && (reply[at] == '+' || reply[at] == '-')) {
        negative = reply[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at])) != 0; ++at) {
        value = value * 10 + (reply[at] - '0');
        // Held one past INT_MAX, so the next multiplication by ten stays far inside long long and
        // INT_MIN can still be reached. "99999999999" stops at 2147483648 and the clamp returns
        // 2147483647; with a minus sign the result is -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    return static_cast<int>(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

}  // namespace velmora
