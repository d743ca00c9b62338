#pragma once

#include <memory>
#include <string>

#include "platform/device/Opener.h"

namespace velmora::platform {

class Log;

// Starts a program (looked up in PATH, as xdg-open is) with the address as its one
// argument, without a shell, so nothing in the address is ever read as a command. The
// program is waited for on a thread of its own that touches nothing but the log.
class ProgramOpener final : public Opener {
  public:
    ProgramOpener(std::string program, std::shared_ptr<Log> log);
    void OpenWebPage(const std::string& address) override;

  private:
    const std::string program_;
    const std::shared_ptr<Log> log_;
};

}  // namespace velmora::platform
