#include "platform/runloop/TerminationSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace velmora::platform {
namespace {

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // Unread, blocked signals would keep the program from ever ending.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool TerminationSignals::Arrived() {
    signalfd_siginfo info;
    while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        arrived_ = true;
    }
    return arrived_;
}

}  // namespace velmora::platform
