#pragma once

namespace velmora::platform {

// SIGINT and SIGTERM as a request to end the program, read by the main loop instead of
// handled asynchronously. Make it first in main, before any thread starts, so every
// thread inherits the blocked signals. Main thread only.
class TerminationSignals {
  public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals has arrived; never blocks.
    bool Arrived();

  private:
    int fd_ = -1;
    bool arrived_ = false;
};

}  // namespace velmora::platform
