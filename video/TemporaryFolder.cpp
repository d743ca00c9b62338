/*
 * Makes a scratch folder for one process, gives out file paths inside it and deletes the whole
 * tree at the end. Construction first sweeps leftovers from the base folder, then creates the new
 * folder and stores its path. An empty stored path marks failed creation, which PathOf and the
 * destructor both test.
 */
#include "video/TemporaryFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {
namespace {

constexpr std::string_view kPrefix = "velmora-";

std::string DefaultBase() {
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would land in the root directory.
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

// The process id in a name "velmora-PID-XXXXXX"; none for any other name.
std::optional<pid_t> OwnerOf(std::string_view name) {
    if (!name.starts_with(kPrefix)) {
        return std::nullopt;
    }
    name.remove_prefix(kPrefix.size());
    const auto dash = name.find('-');
    // For "velmora-412-aB3xYz" the rest is "412-aB3xYz": dash is 3, and 10 - 3 - 1 = 6.
    if (dash == std::string_view::npos || name.size() - dash - 1 != 6) {
        return std::nullopt;
    }
    for (const char c : name.substr(dash + 1)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    // "41x" stops short of the dash and fails; zero or negative values would make kill address
    // process groups.
    if (error != std::errc() || end != name.data() + dash || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// Folders of this user's boxes whose process is gone.
void RemoveAbandonedFolders(const std::string& base, platform::Log& log) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        const auto owner = OwnerOf(name);
        struct stat info;
        // lstat keeps symbolic links from passing as folders. errno is read only after kill fails:
        // EPERM means a live process, so only ESRCH lets removal go on.
        if (!owner || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid() || ::kill(*owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        std::error_code removal;
        std::filesystem::remove_all(entry.path(), removal);
        log.Write("removed the temporary folder of a box that is gone: " + entry.path().string() +
                  (removal ? " (" + removal.message() + ")" : ""));
    }
}

}  // namespace

TemporaryFolder::TemporaryFolder(platform::Log& log) : TemporaryFolder(log, DefaultBase()) {}

TemporaryFolder::TemporaryFolder(platform::Log& log, const std::string& base) {
    RemoveAbandonedFolders(base, log);
    std::string pattern =
        base + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        log.Write("mkdtemp " + pattern + ": " + std::strerror(errno));
        return;
    }
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        // The error-code overload reports a failed removal without throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string TemporaryFolder::PathOf(const std::string& name) const {
    return path_.empty() ? std::string() : path_ + "/" + name;
}

}  // namespace velmora
