#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// What can stand in the write folder under a file's name instead of a file the box can
// read: each must be refused, never waited on, never crash the box.
enum class Hostile { Folder, NamedPipe, Unreadable, FailingRead };

struct HostileCase {
    Hostile kind;
    const char* what;
};

inline const std::vector<HostileCase> kHostileFiles = {
    {Hostile::Folder, "a folder"},
    {Hostile::NamedPipe, "a named pipe"},
    {Hostile::Unreadable, "a file without read permission"},
    {Hostile::FailingRead, "a file whose read fails"},
};

// Puts the hostile thing at path. The unreadable file holds the given bytes. Reading
// /proc/self/mem from its start fails with EIO in any process, root's too.
inline void MakeHostile(const std::string& path, Hostile kind, const std::string& bytes = "x") {
    switch (kind) {
        case Hostile::Folder:
            std::filesystem::create_directories(path);
            break;
        case Hostile::NamedPipe:
            ::mkfifo(path.c_str(), 0600);
            break;
        case Hostile::Unreadable:
            std::ofstream(path, std::ios::binary) << bytes;
            ::chmod(path.c_str(), 0);
            break;
        case Hostile::FailingRead:
            std::filesystem::create_symlink("/proc/self/mem", path);
            break;
    }
}

// What stands at path: a folder, a pipe, a link or a regular file and its size.
inline std::string WhatStandsAt(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    if (S_ISDIR(info.st_mode)) {
        return "a folder";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "a pipe";
    }
    if (S_ISLNK(info.st_mode)) {
        return "a link";
    }
    return "a file of " + std::to_string(info.st_size) + " bytes";
}

// Root reads a file whatever its permission bits say. Runs observe where those bits
// hold: in this process for any other user; for root in a child that gives the folders
// to the unprivileged user "nobody" (65534) and becomes it. The text observe gave (or
// how the child ended, when it died), or none when root cannot give up its rights here.
inline std::optional<std::string> ObserveUnprivileged(
    const std::vector<std::filesystem::path>& folders,
    const std::function<std::string()>& observe) {
    if (::geteuid() != 0) {
        return observe();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t kNobody = 65534;
        std::error_code ignored;
        for (const auto& folder : folders) {
            ::lchown(folder.c_str(), kNobody, kNobody);
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(folder, ignored)) {
                ::lchown(entry.path().c_str(), kNobody, kNobody);
            }
        }
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::geteuid() == 0) {
            ::_exit(3);
        }
        const std::string seen = observe();
        const bool whole =
            ::write(channel[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
        ::_exit(whole ? 0 : 4);
    }
    ::close(channel[1]);
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child ||
        (WIFEXITED(status) && WEXITSTATUS(status) == 3)) {
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) {
        return "the observing child was killed by signal " + std::to_string(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) != 0) {
        return "the observing child ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return seen;
}

// Observes one case: the file without read permission as ObserveUnprivileged does, the
// others in this process.
inline std::optional<std::string> ObserveHostile(const HostileCase& c,
                                                 const std::vector<std::filesystem::path>& folders,
                                                 const std::function<std::string()>& observe) {
    return c.kind == Hostile::Unreadable ? ObserveUnprivileged(folders, observe) : observe();
}

inline constexpr const char* kRootCannotBeHeldBack =
    "running as root, and root cannot become an unprivileged user here: the file without "
    "read permission was not tested";

}  // namespace velmora::testing
