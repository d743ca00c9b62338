/*
 * Ties the context, views, display, controller and delegate into one shell. Launch wakes the
 * engine before the delegate starts frames, and each pass drains posted work before refreshing.
 * Touches go to the views first and to the engine only if no view takes them.
 */
#include "app/Shell.h"

#include <chrono>

#include "core/AppContext.h"
#include "platform/engine/Engine.h"
#include "platform/runloop/RunLoop.h"
#include "platform/types/ScreenGeometry.h"

namespace velmora {
namespace {

platform::ScreenGeometry Geometry(const AppContext& context) {
    return platform::GeometryForScreenClass(context.settings.screenClass);
}

}  // namespace

// The controller keeps references to views and display, and the delegate one to the controller, so
// the members must stay declared in that order.
Shell::Shell(AppContext& context, platform::AudioSession& audioSession, AppObjectCalls appObject)
    : context(context),
      views(static_cast<float>(Geometry(context).longSide),
            static_cast<float>(Geometry(context).shortSide)),
      viewController(context, views, display, audioSession, appObject),
      delegate(viewController, appObject) {}

void Shell::Launch() {
    viewController.awakeFromNib();
    delegate.applicationDidFinishLaunching();
}

void Shell::RunLoopPass() {
    context.platform.runLoop->Drain();
    views.Advance(std::chrono::steady_clock::now());
    display.Refresh();
}

void Shell::Touch(platform::TouchPhase phase, platform::Point p) {
    if (views.Touch(phase, p)) {
        return;
    }
    // In the main view's own points, truncated towards zero as the platform hands them on.
    const platform::Rect& main = views.MainView().frame;
    // With main.x at 10, p.x of 25.7 gives 15, and 9.5 gives 0 rather than -1.
    int x = static_cast<int>(p.x - main.x);
    int y = static_cast<int>(p.y - main.y);
    platform::Engine& engine = *context.platform.engine;
    switch (phase) {
        case platform::TouchPhase::Began:
            engine.OnTouchBegan(kMouseTouchKey, x, y);
            break;
        case platform::TouchPhase::Moved:
            engine.OnTouchMoved(kMouseTouchKey, x, y);
            break;
        case platform::TouchPhase::Ended:
            engine.OnTouchEnded(kMouseTouchKey, x, y);
            break;
    }
}

}  // namespace velmora
