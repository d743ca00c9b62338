#include "video/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velmora {

TemporaryFolder::TemporaryFolder(platform::Log& log) {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/velmora-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        log.Write(std::string("mkdtemp: ") + std::strerror(errno));
        return;
    }
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string TemporaryFolder::PathOf(const std::string& name) const {
    return path_.empty() ? std::string() : path_ + "/" + name;
}

}  // namespace velmora
