#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "server/status/StatusLeds.h"
#include "server/transport/RequestTransport.h"
#include "tests/support/TestServices.h"

namespace velmora {

// A context with the real HTTP client, a captured log and its transport, talking to the
// server at url as the device uuid. Build it on the thread that plays the main thread.
struct Box {
    explicit Box(const std::string& url, Settings settings = {},
                 const std::string& uuid = "0123456789abcdef0123456789abcdef")
        : log(std::make_shared<platform::CapturedLog>()),
          services({.log = log, .http = std::make_shared<platform::CurlHttpClient>()}) {
        settings.serverUrl = url;
        context = std::make_unique<AppContext>(settings, services.platform);
        context->DeviceInfo.uuid = uuid;
        transport.emplace(*context, std::make_shared<StatusLeds>());
    }

    std::vector<std::string> Drain() {
        std::vector<std::string> replies;
        while (auto reply = context->ReplyQueue->TakeFirst()) {
            replies.push_back(*reply);
        }
        return replies;
    }

    std::shared_ptr<platform::CapturedLog> log;
    testing::TestServices services;
    std::unique_ptr<AppContext> context;
    std::optional<RequestTransport> transport;
};

}  // namespace velmora
