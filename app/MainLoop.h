#pragma once

#include "app/Shell.h"
#include "platform/runloop/TerminationSignals.h"
#include "platform/views/DesktopEvents.h"

namespace velmora {

// The main thread's loop after launch, until the shell terminates: the desktop's events
// as they come, and on every display refresh the run loop's hand-overs and a frame.
// From its start, SIGINT and SIGTERM terminate the shell like closing the window. Refreshes missed
// by a long frame are not made up.
void RunMainLoop(Shell& shell, platform::EventSource& events,
                 platform::TerminationSignals& signals);

}  // namespace velmora
