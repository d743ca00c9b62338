/*
 * Writes diagnostics to syslog or, in CapturedLog, to a list guarded by a mutex.
 */
#include "platform/log/Log.h"

#include <syslog.h>

namespace velmora::platform {

// openlog keeps the ident pointer rather than a copy; a literal outlives every later call.
SyslogLog::SyslogLog() { openlog("velmora", LOG_PID, LOG_USER); }

SyslogLog::~SyslogLog() { closelog(); }

void SyslogLog::Write(std::string_view line) {
    // The precision is needed because a view may lack a terminating zero, and the fixed format
    // keeps percent signs in line literal.
    syslog(LOG_INFO, "%.*s", static_cast<int>(line.size()), line.data());
}

void CapturedLog::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> CapturedLog::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, made under the lock, so the caller can read it while others write.
    return lines_;
}

bool CapturedLog::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace velmora::platform
