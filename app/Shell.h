#pragma once

#include <cstdint>

#include "app/AppDelegate.h"
#include "app/AppObject.h"
#include "app/UntitledViewController.h"
#include "platform/runloop/DisplayLink.h"
#include "platform/views/DesktopEvents.h"
#include "platform/views/ViewTree.h"

namespace velmora {

struct AppContext;

// The shell of one box: the main view with its overlays, the controller, the application
// delegate, and the desktop's events mapped onto them. The program's main loop and the
// test harness drive it the same way: Launch once, then RunLoopPass once per display
// refresh, Terminate at the end. Main thread only.
class Shell final : public platform::DesktopEvents {
  public:
    // The mouse is the one finger; this is its key in the engine's touch calls.
    static constexpr std::uintptr_t kMouseTouchKey = 1;

    Shell(AppContext& context, platform::AudioSession& audioSession, AppObjectCalls appObject);

    // The controller wakes (engine, audio session), then launching finishes (AppBegin,
    // frames start).
    void Launch();
    // The hand-overs posted to the main run loop, in order, then one display refresh
    // (a frame, while the frame driver runs).
    void RunLoopPass();
    bool Terminated() const { return delegate.Terminated(); }

    // DesktopEvents.
    void ResignActive() override { delegate.applicationWillResignActive(); }
    void BecomeActive() override { delegate.applicationDidBecomeActive(); }
    void Terminate() override { delegate.applicationWillTerminate(); }
    // What no native view takes reaches the engine, x and y truncated to whole points.
    void Touch(platform::TouchPhase phase, platform::Point p) override;
    void Wheel(platform::Point p, float notches) override { views.Wheel(p, notches); }
    void TextTyped(std::string_view utf8) override { views.TypeText(utf8); }
    void KeyPressed(platform::EditKey key) override { views.PressKey(key); }

    AppContext& context;
    platform::ViewTree views;
    platform::RefreshedDisplay display;
    UntitledViewController viewController;
    AppDelegate delegate;
};

}  // namespace velmora
