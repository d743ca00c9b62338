/*
 * Hands a web address to an external program and returns while that program runs. A detached
 * thread collects the child's exit status, so that it does not remain as a zombie, and logs a
 * failure.
 */
#include "platform/device/linux/ProgramOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log/Log.h"

extern char** environ;

namespace velmora::platform {

ProgramOpener::ProgramOpener(std::string program, std::shared_ptr<Log> log)
    : program_(std::move(program)), log_(std::move(log)) {}

void ProgramOpener::OpenWebPage(const std::string& address) {
    // The argument list needs mutable character pointers, so it points into local copies.
    std::string program = program_;
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int failure = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (failure != 0) {
        log_->Write("posix_spawnp " + program_ + ": " + std::strerror(failure));
        return;
    }
    // The thread can outlive this object, so it captures copies of the name and the shared log
    // pointer instead of this.
    std::thread([pid, program = program_, log = log_] {
        int status = 0;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            log->Write(program + " did not open the page (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        }
    }).detach();
}

}  // namespace velmora::platform
