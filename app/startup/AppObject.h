#pragma once

#include <functional>

#include "core/AppContext.h"

namespace velmora {

// The whole engine-side life of the application. The shell calls all three on the main
// thread, after the engine has started; ServiceController is set before AppBegin.

// Once when launching has finished, before the first frame: device identity, display,
// assets and tables, settings, and the first screen asked for.
void AppBegin(AppContext& context);

// Once per display refresh while the application is active; ends with the engine's Sync.
void AppLoop(AppContext& context);

// The steps of other parts that a frame takes, each given the context.
struct FrameSteps {
    using Step = std::function<void(AppContext&)>;
    Step pollVirtualButtons;
    Step handleTouch;
    Step applyState;
    Step updateVolumeKnob;
    Step scanStep;
    Step animateTextEffects;
};
// The box's own: what AppLoop takes.
const FrameSteps& BoxFrameSteps();
// One frame as AppLoop runs it, with the given steps.
void RunFrame(AppContext& context, const FrameSteps& steps);

// Once at termination, after the last frame: the switch-off message when the box is on,
// the settings file, the exit message when the server is online. Blocks on both requests.
void AppEnd(AppContext& context);

// Steps of AppBegin, called nowhere else.
void ReadDeviceInfo(AppContext& context);
void SetupDisplay(AppContext& context);

// Which input a frame polls in a screen.
enum class InputPolling { None, TouchOnly, ButtonsAndTouch };
InputPolling InputFor(ScreenWord screen);

// Whether this frame makes a scan step: a scan runs, the screen is "Idle" and the frame
// counter, already advanced for this frame, is even.
bool ScanStepDue(const AppContext& context);

}  // namespace velmora
