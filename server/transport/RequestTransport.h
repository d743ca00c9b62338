#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/HttpClient.h"

namespace velmora {

struct AppContext;
struct Settings;
class StatusLeds;

// The settings' bounds of one request made off the main thread.
platform::HttpLimits WorkerLimits(const Settings& settings);

// The one road to the server: each operation encodes one command text, posts it as one
// multipart request to ServerUrl, waits on the calling thread for the whole reply and
// decodes it. A failed exchange is the empty reply; a reply that is not UTF-8 is none.
//
// A cheap value sharing everything an exchange needs (HTTP client, ReplyQueue, run loop,
// log, LEDs, copies of the identifier and settings) and nothing of the context: a
// detached worker captures a copy and may outlive the context. Every operation is safe
// on any thread, with any number in flight; exchanges on the main thread have the
// shorter time-out.
class RequestTransport {
  public:
    RequestTransport(const AppContext& context, std::shared_ptr<StatusLeds> leds);

    // Main thread, when start-up reads the device identity, before any worker thread has
    // a copy; taken from the context at construction until then.
    void SetDeviceIdentifier(std::string uuid);
    const std::string& DeviceIdentifier() const;

    // The reply text; "NO105" at once, sending nothing, for an absent command.
    std::string FaiRichiestaSync(const std::optional<std::string>& command) const;
    // The reply goes to ReplyQueue unless there is none or it is "NOCallback"; an absent
    // command does nothing at all. The upload LED.
    void FaiRichiestaAsync(const std::optional<std::string>& command) const;
    // As FaiRichiestaAsync, with the download LED.
    void FaiRichiestaCallBack(const std::optional<std::string>& command) const;

  private:
    struct Link;
    enum class Led { Send, Receive };

    // The decoded reply; the empty text for a failed exchange, none when not UTF-8.
    std::optional<std::string> Exchange(const std::string& command) const;
    void ExchangeAndQueue(const std::optional<std::string>& command, Led led) const;
    void Signal(Led led, std::string_view activity) const;

    std::shared_ptr<const Link> link_;
};

}  // namespace velmora
