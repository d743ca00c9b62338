#pragma once

#include "app/AppObject.h"

namespace velmora {

class UntitledViewController;

// Receives the application's life-cycle events and turns each into AppBegin, AppEnd or a
// change of the frame driver. Main thread only.
class AppDelegate {
  public:
    AppDelegate(UntitledViewController& viewController, AppObjectCalls appObject)
        : viewController_(viewController), appObject_(std::move(appObject)) {}

    // AppBegin, then the frames start.
    void applicationDidFinishLaunching();
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    // The frames stop first, so none runs during or after AppEnd. Only the first call
    // acts.
    void applicationWillTerminate();

    bool Terminated() const { return terminated_; }

  private:
    UntitledViewController& viewController_;
    AppObjectCalls appObject_;
    bool terminated_ = false;
};

}  // namespace velmora
