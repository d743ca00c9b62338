#pragma once

#include "platform/http/HttpClient.h"

namespace velmora::platform {

// libcurl, one easy handle per exchange. Construction and destruction hold libcurl's
// global state (reference-counted by libcurl), so any number of clients may live at once.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpReply Post(const HttpPost& request) override;
};

}  // namespace velmora::platform
