/*
 * Turns SIGINT and SIGTERM into data read from a descriptor, in two phases. The constructor blocks
 * both signals and starts a watcher thread, which polls the signal descriptor beside a wake-up
 * descriptor and ends the process on a signal. HandOverToMainLoop wakes and joins that thread;
 * after that Arrived reads the same descriptor from the main loop. Whether the thread is joinable
 * decides which side reads.
 */
#include "platform/runloop/TerminationSignals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace velmora::platform {
namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Ends the process the way the signal itself would have.
[[noreturn]] void DieOf(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // Reached only if raise returns; the status follows the shell's convention, so SIGTERM, 15,
    // gives 143.
    _exit(128 + signal);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    sigset_t set = TerminationSet();
    // Blocking comes first: signalfd takes only blocked signals, and an unblocked one would run
    // its default action instead.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (fd_ >= 0 && wake_ >= 0) {
        try {
            watcher_ = std::thread([this] { EndAtOnceOnSignal(); });
            pthread_setname_np(watcher_.native_handle(), kWatcherName);
            return;
        } catch (const std::system_error&) {
        }
    }
    // Without a watcher the signals keep their default action: they end the program at
    // once, start-up or not.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignals::~TerminationSignals() {
    StopWatching();
    if (wake_ >= 0) {
        close(wake_);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Runs on the watcher thread until the hand-over.
void TerminationSignals::EndAtOnceOnSignal() const {
    pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        signalfd_siginfo info;
        // The signal is checked before the wake-up, so one found by the same poll as the hand-over
        // still ends the program.
        if ((waits[0].revents & POLLIN) != 0 &&
            read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            DieOf(static_cast<int>(info.ssi_signo));
        }
        if ((waits[1].revents & POLLIN) != 0) {
            return;
        }
    }
}

void TerminationSignals::StopWatching() {
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        static_cast<void>(write(wake_, &one, sizeof one));
        watcher_.join();
    }
}

void TerminationSignals::HandOverToMainLoop() {
    StopWatching();
}

bool TerminationSignals::Arrived() {
    signalfd_siginfo info;
    // Reads until the non-blocking descriptor is empty. Nothing resets arrived_, so the answer
    // stays true on later calls.
    while (!watcher_.joinable() && fd_ >= 0 &&
           read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        arrived_ = true;
    }
    return arrived_;
}

}  // namespace velmora::platform
