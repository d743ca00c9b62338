/*
 * Runs the entry action of the current ScreenState and decides whether another pass must follow.
 * Chained leaves RefreshScreen raised, so that the state just chosen gets its own action; Done
 * clears the flag. With the agreement accepted, three calls of ApplyState go through EULA,
 * PreparaSfondo and Idle. AnswerPasswordPrompt leads from the two password states back to Idle.
 */
#include "box/ScreenStates.h"

#include "box/FrontPanel.h"
#include "box/Lcd.h"
#include "box/MainPanel.h"
#include "core/ServiceController.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

enum class Refresh { Done, Chained };

Refresh ShowAgreement(AppContext& context) {
    const AppStateRecord& state = context.AppState;
    if (state.eulaAccepted) {
        context.ScreenState = ScreenWord::PreparaSfondo;
        return Refresh::Chained;
    }
    context.serviceController->MostraEula();
    const int half = state.virtualWidth / 2;
    const int top = state.virtualHeight - 48;
    ButtonByName(context, "_eula_accept", half - 128, top, 64, 32, "accept", 10, 1);
    ButtonByName(context, "_eula_decline", half + 96, top, 64, 32, "decline", 10, 1);
    return Refresh::Done;
}

void ShowFarewell(AppContext& context) {
    const AppStateRecord& state = context.AppState;
    TextByName(context, "_exit", "NOW YOU CAN CLOSE THE APP.",
               static_cast<float>(state.virtualWidth / 2),
               static_cast<float>(state.virtualHeight / 2 - 16), 10, 32, -16, 1, "255-100-0-255", 1,
               context.PixelmixOmbraFont, "BLINK");
}

Refresh RunEntryAction(AppContext& context) {
    ServiceController& controller = *context.serviceController;
    switch (context.ScreenState) {
        case ScreenWord::EULA:
            return ShowAgreement(context);
        case ScreenWord::NOEULA:
            ShowFarewell(context);
            break;
        case ScreenWord::PreparaSfondo:
            PrepareMainPanel(context);
            // PrepareMainPanel has already set Idle, and Chained is what makes the LCD texts
            // appear afterwards.
            return Refresh::Chained;
        case ScreenWord::Idle:
            ShowLcd(context);
            break;
        case ScreenWord::fine_rec:
            controller.FermaRegistrazione();
            break;
        case ScreenWord::Spento:
            ShowSwitchedOff(context);
            // Moves to Idle yet counts as Done, so ShowLcd does not run until something raises
            // RefreshScreen again. SwitchOff has already hidden the texts by then.
            context.ScreenState = ScreenWord::Idle;
            break;
        case ScreenWord::ImmettiPassword:
            controller.showAlertWithEdit("Create a password...");
            break;
        case ScreenWord::RichiestaPassword:
            controller.showAlertWithEdit("Enter a password...");
            break;
    }
    return Refresh::Done;
}

}  // namespace

void ApplyState(AppContext& context) {
    // Cleared after the action, so a raise made during it is undone.
    if (RunEntryAction(context) == Refresh::Done) {
        context.RefreshScreen = 0;
    }
}

void AnswerPasswordPrompt(AppContext& context) {
    // An answer that arrives after the state has moved on is ignored, so it cannot pull the box
    // out of Spento or a finished recording.
    if (context.ScreenState == ScreenWord::ImmettiPassword ||
        context.ScreenState == ScreenWord::RichiestaPassword) {
        context.ScreenState = ScreenWord::Idle;
        context.RefreshScreen = 1;
    }
}

}  // namespace velmora
