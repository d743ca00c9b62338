#pragma once

#include <string>

namespace velmora::platform {

// Opens a web page in the desktop's browser. Main thread; returns at once, and a page
// that cannot be opened is written to the log only.
class Opener {
  public:
    virtual ~Opener() = default;
    virtual void OpenWebPage(const std::string& address) = 0;
};

// Opens nothing; for runs without a desktop and for tests that do not look.
class NullOpener final : public Opener {
  public:
    void OpenWebPage(const std::string&) override {}
};

}  // namespace velmora::platform
