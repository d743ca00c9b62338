/*
 * Carries one command text to the server and its reply back, blocking the calling thread. The
 * synchronous entry returns the reply, while the other two share one path that appends it to the
 * reply queue. Given a command, each lights an LED before the exchange and sets it idle
 * afterwards. What an exchange needs sits in one shared link that is not changed once stored, so
 * copying a transport copies one pointer.
 */
#include "server/transport/RequestTransport.h"

#include "core/AppContext.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "server/codec/TextCodec.h"
#include "server/codec/Utf8.h"
#include "server/protocol/Protocol.h"
#include "server/protocol/RequestBody.h"
#include "server/status/StatusLeds.h"

namespace velmora {

struct RequestTransport::Link {
    std::shared_ptr<platform::HttpClient> http;
    std::shared_ptr<SharedQueue> replyQueue;
    std::shared_ptr<platform::RunLoop> runLoop;
    std::shared_ptr<platform::Log> log;
    std::shared_ptr<StatusLeds> leds;
    std::string uuid;
    std::string serverUrl;
    platform::HttpLimits limits;
    long mainThreadTimeoutMs = 0;
    long workerTimeoutMs = 0;
};

platform::HttpLimits WorkerLimits(const Settings& settings) {
    platform::HttpLimits limits;
    limits.connectTimeoutMs = settings.serverConnectTimeoutMs;
    limits.totalTimeoutMs = settings.serverWorkerTimeoutMs;
    limits.stallSeconds = settings.serverStallSeconds;
    limits.maxReplyBytes = settings.serverReplyLimitBytes;
    return limits;
}

RequestTransport::RequestTransport(const AppContext& context, std::shared_ptr<StatusLeds> leds) {
    const Settings& settings = context.settings;
    auto link = std::make_shared<Link>();
    link->http = context.platform.http;
    link->replyQueue = context.ReplyQueue;
    link->runLoop = context.platform.runLoop;
    link->log = context.platform.log;
    link->leds = std::move(leds);
    link->uuid = context.DeviceInfo.uuid;
    link->serverUrl = settings.serverUrl;
    link->limits = WorkerLimits(settings);
    link->mainThreadTimeoutMs = settings.serverMainThreadTimeoutMs;
    link->workerTimeoutMs = settings.serverWorkerTimeoutMs;
    link_ = std::move(link);
}

// Copies the link, changes the copy and swaps the pointer, because other transports may share the
// old one: a transport copied earlier keeps the old identifier.
void RequestTransport::SetDeviceIdentifier(std::string uuid) {
    auto link = std::make_shared<Link>(*link_);
    link->uuid = std::move(uuid);
    link_ = std::move(link);
}

const std::string& RequestTransport::DeviceIdentifier() const {
    return link_->uuid;
}

std::string RequestTransport::FaiRichiestaSync(const std::optional<std::string>& command) const {
    if (!command) {
        return std::string(protocol::Refusal);
    }
    Signal(Led::Receive, "download");
    // A reply that is not UTF-8 comes back as none and becomes the empty text here, so the caller
    // cannot tell it from a failed exchange.
    std::string reply = Exchange(*command).value_or(std::string());
    Signal(Led::Receive, "idle");
    return reply;
}

void RequestTransport::FaiRichiestaAsync(const std::optional<std::string>& command) const {
    ExchangeAndQueue(command, Led::Send);
}

void RequestTransport::FaiRichiestaCallBack(const std::optional<std::string>& command) const {
    ExchangeAndQueue(command, Led::Receive);
}

void RequestTransport::ExchangeAndQueue(const std::optional<std::string>& command, Led led) const {
    if (!command) {
        return;
    }
    const std::shared_ptr<const Link> link = link_;
    Signal(led, led == Led::Send ? "upload" : "download");
    std::optional<std::string> reply = Exchange(*command);
    // An empty text is still a value, so it is queued like any other reply; only no value and the
    // no-callback word are left out.
    if (reply && *reply != protocol::NoCallback) {
        link->replyQueue->Append(std::move(*reply));
    }
    Signal(led, "idle");
}

void RequestTransport::Signal(Led led, std::string_view activity) const {
    if (led == Led::Send) {
        link_->leds->SetStatusSend(activity);
    } else {
        link_->leds->SetStatusReceive(activity);
    }
}

std::optional<std::string> RequestTransport::Exchange(const std::string& command) const {
    const std::shared_ptr<const Link> link = link_;
    auto logLine = [&](std::string_view what) {
        // Only the part before the first separator is logged, not the fields after it; without a
        // separator, find gives npos and the whole command is the word.
        const std::string word = command.substr(0, command.find(protocol::FieldSeparator));
        link->log->Write("server request " + word + ": " + std::string(what));
    };

    platform::HttpPost post;
    post.url = link->serverUrl;
    post.body = protocol::RequestBody(link->uuid, command);
    post.headers = {"Content-Type: " + protocol::RequestContentType(),
                    "Content-Length: " + std::to_string(post.body.size())};
    post.limits = link->limits;
    // Overrides the total set by WorkerLimits, since the time-out depends on the thread making
    // this very call.
    post.limits.totalTimeoutMs =
        link->runLoop->IsMainThread() ? link->mainThreadTimeoutMs : link->workerTimeoutMs;
    platform::HttpReply reply = link->http->Post(post);
    // Releases the request body, so that it is not held in memory while the reply is decoded.
    post = {};

    // Both branches only log: a body that came with a failure still goes through the checks and
    // decoding below.
    if (!reply.completed) {
        logLine(reply.error);
    } else if (reply.status != 200) {
        logLine("HTTP status " + std::to_string(reply.status));
    }
    if (!IsValidUtf8(reply.body)) {
        logLine("reply body is not UTF-8");
        return std::nullopt;
    }
    std::string text = DecodeReply(reply.body);
    if (!IsValidUtf8(text)) {
        logLine("decoded reply is not UTF-8");
        return std::nullopt;
    }
    return text;
}

}  // namespace velmora
