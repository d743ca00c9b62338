#pragma once

#include <string>

#include "platform/log/Log.h"

namespace velmora {

// A folder of this process alone (mkdtemp, mode 0700) under $TMPDIR or /tmp, removed
// with what it holds when the object goes. Its name, "velmora-PID-XXXXXX", carries the
// process id, so that the folders of boxes that died without removing theirs are found
// and removed when the next one is made. Main thread.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(platform::Log& log);
    // The same under the given folder instead.
    TemporaryFolder(platform::Log& log, const std::string& base);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The file's path in the folder; empty when the folder could not be made.
    std::string PathOf(const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace velmora
