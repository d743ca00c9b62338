#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// The system log. Diagnostics only: nothing written here reaches the user, and no
// secret is ever passed to it. Safe on any thread.
class Log {
  public:
    virtual ~Log() = default;
    virtual void Write(std::string_view line) = 0;
};

// Keeps nothing: the log of a box or a test that reads no diagnostics.
class NullLog final : public Log {
  public:
    void Write(std::string_view) override {}
};

// syslog(3) with the ident "velmora".
class SyslogLog final : public Log {
  public:
    SyslogLog();
    ~SyslogLog() override;
    void Write(std::string_view line) override;
};

// Keeps every line in memory, for tests.
class CapturedLog final : public Log {
  public:
    void Write(std::string_view line) override;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace velmora::platform
