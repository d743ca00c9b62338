#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The one native-side controller. Every call from the engine-side code into the native
// side is a message to it; the application implements it by forwarding each operation to
// the component of its concern (transport, capture, playback, chat, map, alerts, ...).
// Main thread unless an operation says otherwise.
class ServiceController {
public:
    virtual ~ServiceController() = default;

    // User-interface services.
    virtual void showAlertWithTitle(const std::string& title, const std::string& message) = 0;
    virtual void showAlertWithEdit(const std::string& title) = 0;
    virtual void CancellaView(int tag) = 0;

    // Device identity.
    virtual std::optional<std::string> GetUUID() = 0;
    virtual std::string RiconosciDispositivo() = 0;

    // Server requests; an absent command is a std::optional without a value. Each blocks
    // its calling thread for the whole exchange. FaiRichiestaSync returns the reply
    // ("NO105" for an absent command, the empty text for a failed exchange); the other
    // two append it to ReplyQueue and may be called on worker threads.
    virtual std::string FaiRichiestaSync(const std::optional<std::string>& command) = 0;
    virtual void FaiRichiestaAsync(const std::optional<std::string>& command) = 0;
    virtual void FaiRichiestaCallBack(const std::optional<std::string>& command) = 0;
};

}  // namespace velmora
