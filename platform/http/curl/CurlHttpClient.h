#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpClient.h"

namespace velmora::platform {

// The hosts reached without a proxy: the user's list (the no_proxy variable) with the
// loopback names added, so that the stand-in server on this machine is never reached
// through a proxy and every host the user exempts stays exempt. "*" exempts every host.
std::string NoProxyWithLoopback(std::string_view userList);

// libcurl, one easy handle per exchange. Construction and destruction hold libcurl's
// global state (reference-counted by libcurl), so any number of clients may live at once.
// The proxy variables of the environment apply as libcurl reads them; no_proxy (else
// NO_PROXY) is read once, at construction.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpReply Post(const HttpPost& request) override;
    HttpReply Get(const HttpGet& request) override;

  private:
    // One exchange: a POST of body when there is one, else a GET.
    HttpReply Exchange(const std::string& url, const std::vector<std::string>& extraHeaders,
                       const std::string* body, const HttpLimits& limits) const;

    const std::string noProxy_;
};

}  // namespace velmora::platform
