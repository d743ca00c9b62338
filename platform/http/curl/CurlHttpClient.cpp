/*
 * Sends each POST or GET through an easy handle of its own, so concurrent exchanges on one client
 * share only the constant no-proxy list built at construction. Post and Get both end in Exchange,
 * which sets the options, blocks in curl_easy_perform and turns the outcome into an HttpReply. The
 * reply body grows through AppendReply during the transfer and is cleared again on failure, so a
 * caller never sees part of a body.
 */
#include "platform/http/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace velmora::platform {
namespace {

struct ReplySink {
    std::string* body;
    std::size_t limit;
    bool overLimit = false;
};

// Called by libcurl on the exchange's thread. Returning less than given aborts it.
std::size_t AppendReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const std::size_t bytes = size * count;
    if (bytes > sink->limit - sink->body->size()) {
        sink->overLimit = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

constexpr std::string_view kLoopback = "127.0.0.1,localhost,::1";

// The first variable that exists wins, even when it is set to nothing: an empty no_proxy still
// hides NO_PROXY.
std::string UserNoProxy() {
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name)) {
            return value;
        }
    }
    return {};
}

}  // namespace

std::string NoProxyWithLoopback(std::string_view userList) {
    // libcurl takes "*" as a wildcard only when it is the whole list, so adding names to it would
    // end the exemption of every host.
    if (userList == "*") {
        return std::string(userList);
    }
    std::string list(userList);
    while (!list.empty() && (list.back() == ',' || list.back() == ' ')) {
        list.pop_back();
    }
    return list.empty() ? std::string(kLoopback) : list + "," + std::string(kLoopback);
}

CurlHttpClient::CurlHttpClient() : noProxy_(NoProxyWithLoopback(UserNoProxy())) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlHttpClient::~CurlHttpClient() {
    curl_global_cleanup();
}

HttpReply CurlHttpClient::Post(const HttpPost& request) {
    // The body's address is never null, so an empty body is still sent as a POST; null is what
    // selects GET.
    return Exchange(request.url, request.headers, &request.body, request.limits);
}

HttpReply CurlHttpClient::Get(const HttpGet& request) {
    return Exchange(request.url, request.headers, nullptr, request.limits);
}

HttpReply CurlHttpClient::Exchange(const std::string& url,
                                   const std::vector<std::string>& extraHeaders,
                                   const std::string* body, const HttpLimits& limits) const {
    HttpReply reply;
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        reply.error = "curl_easy_init: failed";
        return reply;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&headers](const char* header) {
        if (curl_slist* list = curl_slist_append(headers.get(), header)) {
            // Appending to a list that has entries returns the same head, so ownership is released
            // before the reset, which would otherwise free the list just extended. On a null
            // result the old list stays owned and unchanged.
            static_cast<void>(headers.release());
            headers.reset(list);
        }
    };
    for (const std::string& header : extraHeaders) {
        addHeader(header.c_str());
    }
    // libcurl would otherwise ask for "100-continue" on large bodies and wait for it.
    addHeader("Expect:");

    ReplySink sink{&reply.body, limits.maxReplyBytes};
    char detail[CURL_ERROR_SIZE] = {};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // A URL of another scheme, such as file, fails instead of being opened.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    if (body != nullptr) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes; they belong to the caller's request, which outlives
        // the blocking call. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe with exchanges on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy_.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.stallBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);

    const CURLcode result = curl_easy_perform(h);
    // Tested before result, because the abort also makes result an error and the general message
    // would hide the cause.
    if (sink.overLimit) {
        reply.body.clear();
        reply.error =
            "curl_easy_perform: reply body over " + std::to_string(limits.maxReplyBytes) + " bytes";
        return reply;
    }
    if (result != CURLE_OK) {
        reply.body.clear();
        reply.error = std::string("curl_easy_perform: ") + curl_easy_strerror(result);
        if (detail[0] != '\0') {
            reply.error += std::string(" (") + detail + ")";
        }
        return reply;
    }
    // Any HTTP status counts as completed, 404 and 500 included, and a redirect comes back as its
    // 3xx status; callers must check status themselves.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.completed = true;
    return reply;
}

}  // namespace velmora::platform
