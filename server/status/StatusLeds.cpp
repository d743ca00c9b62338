/*
 * Turns an activity into an LED state word and brings it to the main thread, where the context is
 * read; the run loop carries words given on other threads.
 */
#include "server/status/StatusLeds.h"

#include "core/AppContext.h"
#include "platform/runloop/RunLoop.h"
#include "server/status/StatusLed.h"

namespace velmora {

StatusLeds::StatusLeds(AppContext& context)
    : runLoop_(context.platform.runLoop), context_(&context) {}

void StatusLeds::StatusLed(const std::string& word) {
    if (!runLoop_) {
        return;
    }
    if (runLoop_->IsMainThread()) {
        Apply(word);
        return;
    }
    // The task holds a strong reference and its own copy of the word, since the caller and its
    // string may be gone by then.
    runLoop_->Post([self = shared_from_this(), word] { self->Apply(word); });
}

void StatusLeds::SetStatusSend(std::string_view activity) {
    if (std::optional<std::string> word = SendLedWord(activity)) {
        StatusLed(*word);
    }
}

void StatusLeds::SetStatusReceive(std::string_view activity) {
    if (std::optional<std::string> word = ReceiveLedWord(activity)) {
        StatusLed(*word);
    }
}

void StatusLeds::Detach() {
    context_ = nullptr;
}

void StatusLeds::Apply(const std::string& word) {
    if (context_ != nullptr) {
        SetStatusLed(*context_, word);
    }
}

}  // namespace velmora
