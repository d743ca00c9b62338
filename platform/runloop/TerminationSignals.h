#pragma once

#include <thread>

namespace velmora::platform {

// SIGINT and SIGTERM. Until the main loop takes them over, nothing has changed that needs
// saving, so either ends the program at once, whatever the start-up is waiting on; from
// then on they are a request to end the program, read by the main loop instead of
// handled asynchronously. Make it first in main, before any thread starts, so every
// thread inherits the blocked signals. Main thread only. Until the hand-over a thread
// named kWatcherName watches for the signals; its end shows another process that the
// hand-over is done.
class TerminationSignals {
  public:
    static constexpr const char* kWatcherName = "velmora-signals";

    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on a signal no longer ends the program but waits for Arrived.
    void HandOverToMainLoop();
    // True once one of the signals has arrived after the hand-over; never blocks.
    bool Arrived();

  private:
    void EndAtOnceOnSignal() const;
    void StopWatching();

    int fd_ = -1;
    int wake_ = -1;  // tells the watcher that the main loop takes over
    std::thread watcher_;
    bool arrived_ = false;
};

}  // namespace velmora::platform
