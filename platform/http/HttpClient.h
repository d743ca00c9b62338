#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::platform {

// Bounds of one exchange. A client without bounds could wait for ever or fill memory.
struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    // A transfer slower than stallBytesPerSecond for stallSeconds is aborted.
    long stallSeconds = 10;
    long stallBytesPerSecond = 1;
    // A longer response body aborts the exchange.
    std::size_t maxReplyBytes = std::size_t{64} << 20;
};

struct HttpPost {
    std::string url;
    std::vector<std::string> headers;  // each "Name: value", sent as given
    std::string body;
    HttpLimits limits;
};

struct HttpGet {
    std::string url;
    HttpLimits limits;
    std::vector<std::string> headers = {};  // each "Name: value", sent as given
};

struct HttpReply {
    // False for no connection, a time-out, a body over the limit or any other error of
    // the client; body is then empty and error names the failing call.
    bool completed = false;
    long status = 0;
    std::string body;
    std::string error;
};

// Synchronous HTTP POST and GET. Safe on any thread, any number of exchanges at once;
// each call blocks its thread for the whole exchange. No cache, no redirect followed.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpReply Post(const HttpPost& request) = 0;
    virtual HttpReply Get(const HttpGet& request) = 0;
};

// Reaches no server: every exchange fails at once, as with no network.
class NullHttpClient final : public HttpClient {
  public:
    HttpReply Post(const HttpPost&) override { return Failed(); }
    HttpReply Get(const HttpGet&) override { return Failed(); }

  private:
    static HttpReply Failed() {
        HttpReply reply;
        reply.error = "no HTTP client";
        return reply;
    }
};

}  // namespace velmora::platform
