/*
 * Maps life-cycle events to engine start and end calls and frame-driver switches; once terminated_
 * is set, a late activation no longer restarts the frames.
 */
#include "app/AppDelegate.h"

#include "app/UntitledViewController.h"

namespace velmora {

void AppDelegate::applicationDidFinishLaunching() {
    if (appObject_.AppBegin) {
        appObject_.AppBegin();
    }
    viewController_.setActive();
}

void AppDelegate::applicationWillResignActive() {
    viewController_.setInactive();
}

void AppDelegate::applicationDidBecomeActive() {
    if (!terminated_) {
        viewController_.setActive();
    }
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    // Set before AppEnd runs, so a nested terminate request returns at once.
    terminated_ = true;
    viewController_.setInactive();
    if (appObject_.AppEnd) {
        appObject_.AppEnd();
    }
}

}  // namespace velmora
