#include "box/Input.h"

#include "box/ButtonDispatcher.h"
#include "core/ServiceController.h"
#include "platform/engine/Engine.h"
#include "server/channel/ChannelInfo.h"

namespace velmora {
namespace {

// A press of "talk" while the box is on starts a recording, on a private channel only
// once it is unlocked; a press of any other button does nothing.
void PressTalk(AppContext& context) {
    const AppStateRecord& state = context.AppState;
    if (!IsPrivateChannel(state.channel.load()) || state.privateUnlocked == 1) {
        context.serviceController->StartVideoRec();
        context.RefreshScreen = 1;
    } else {
        context.serviceController->showAlertWithTitle("Velmora",
                                                      "Press Private to enter the password");
    }
}

// A click of "talk" shorter than a frame reports its press and its release in the same
// frame; the press wins that frame, and the release is taken on the next, when the box is
// still recording but "talk" is no longer held.
bool TalkLetGoUnseen(const AppContext& context, const VirtualButtonEntry& entry) {
    return entry.name == "talk" && context.PlayerState.Is(PlayerWord::parlo) &&
           context.platform.engine->GetVirtualButtonState(entry.index) == 0;
}

}  // namespace

void PollVirtualButtons(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    for (const VirtualButtonEntry& entry : context.VirtualButtonTable) {
        if (engine.GetVirtualButtonPressed(entry.index) == 1) {
            if (entry.name == "talk") {
                if (context.ScreenState == ScreenWord::Idle &&
                    context.AppState.powerOn.load() != 0) {
                    PressTalk(context);
                }
            } else if (engine.GetVirtualButtonReleased(entry.index) == 1) {
                // Pressed and let go within one frame, as a quick click is on a busy
                // machine: the click is taken now, or it would be lost.
                OnButton(context, std::string(entry.name));
            }
            return;
        }
        if (engine.GetVirtualButtonReleased(entry.index) == 1 || TalkLetGoUnseen(context, entry)) {
            OnButton(context, std::string(entry.name));
            return;
        }
    }
}

void HandleTouch(AppContext& context) {
    platform::Engine& engine = *context.platform.engine;
    if (engine.GetPointerReleased() != 1) {
        return;
    }
    const int sprite = engine.FindSpriteAt(engine.GetPointerX(), engine.GetPointerY());
    if (sprite == 0) {
        return;
    }
    for (const ButtonEntry& entry : context.ButtonTable) {
        if (entry.spriteId == sprite) {
            // A copy: the agreement's buttons delete their own entries.
            OnButton(context, std::string(entry.name));
            return;
        }
    }
}

}  // namespace velmora
