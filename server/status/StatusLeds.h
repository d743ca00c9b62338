#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velmora {

struct AppContext;

namespace platform {
class RunLoop;
}

// The transfer LEDs' entries. Made with make_shared on the main thread and shared by the
// transport's copies on worker threads: every entry is safe on any thread, and the LED
// itself changes on the main thread, in the order in which the words were given.
class StatusLeds : public std::enable_shared_from_this<StatusLeds> {
  public:
    // Without a context (a transport used on its own) the words go nowhere.
    StatusLeds() = default;
    explicit StatusLeds(AppContext& context);
    StatusLeds(const StatusLeds&) = delete;
    StatusLeds& operator=(const StatusLeds&) = delete;

    // One LED state word: applied at once on the main thread, else handed to it without
    // waiting.
    void StatusLed(const std::string& word);
    // The upload LED: "upload", "idle" or "errore"; any other word does nothing.
    void SetStatusSend(std::string_view activity);
    // The download LED: "download", "idle" or "errore"; any other word does nothing.
    void SetStatusReceive(std::string_view activity);

    // Main thread, before the context goes: words still on their way change nothing.
    void Detach();

  private:
    void Apply(const std::string& word);

    std::shared_ptr<platform::RunLoop> runLoop_;
    AppContext* context_ = nullptr;  // main thread only
};

}  // namespace velmora
