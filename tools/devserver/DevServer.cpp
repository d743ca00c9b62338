/*
 * Serves a script endpoint and a few fixed pages over HTTP with libmicrohttpd. Start registers
 * Serve, Completed and LogLibraryError with the library, the DevServer itself being the closure of
 * the first and last. Serve sorts a request by method and URL and answers pages in the call that
 * brings the headers; for the script it feeds the body piece by piece to a form parser, then hands
 * the gathered fields to AnswerScriptRequest. What a request gathers between calls lives in an
 * Exchange that Completed frees. The library's threads all share the one server's options, log and
 * state.
 */
#include "tools/devserver/DevServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

#include "platform/files/RegularFile.h"
#include "server/protocol/Protocol.h"
#include "tools/devserver/ScriptRequest.h"
#include "tools/devserver/WebPages.h"

namespace velmora::devserver {
namespace {

constexpr std::size_t kMaxPictureBytes = std::size_t{16} << 20;
// A value that does not fit this buffer reaches TakeField in several pieces.
constexpr std::size_t kFormBufferBytes = 16384;

// The precision bounds the print, since a string_view need not end in a null.
void WriteToStandardError(std::string_view line) {
    std::fprintf(stderr, "velmora-devserver: %.*s\n", static_cast<int>(line.size()), line.data());
}

enum class Route { Script, Agreement, ReportAbuse, Picture, NotFound };

// Method and path must both match, so a GET of the script path or a HEAD of a page is NotFound.
Route RouteOf(std::string_view method, std::string_view url) {
    if (method == MHD_HTTP_METHOD_POST && url == protocol::ScriptPath) {
        return Route::Script;
    }
    if (method == MHD_HTTP_METHOD_GET && url == "/EuLeS/velmora_eula.html") {
        return Route::Agreement;
    }
    if (method == MHD_HTTP_METHOD_GET && url == "/report-abuse") {
        return Route::ReportAbuse;
    }
    if (method == MHD_HTTP_METHOD_GET && url == "/AppImg/velmora_256.png") {
        return Route::Picture;
    }
    return Route::NotFound;
}

MHD_Result Respond(MHD_Connection* connection, unsigned status, std::string_view body,
                   const char* contentType = nullptr) {
    // The library sends the body after this returns, when callers' locals such as the picture's
    // bytes or the script's answer are gone: hence the copy.
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    if (contentType != nullptr) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    }
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // Queuing takes a reference of its own; this gives up ours, and frees the response when
    // queuing failed.
    MHD_destroy_response(response);
    return queued;
}

bool IsMultipart(MHD_Connection* connection) {
    const char* type =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
    // Compares only the 19 characters of the type, because a boundary parameter follows them.
    return type != nullptr && std::strncmp(type, "multipart/form-data", 19) == 0;
}

// The announced body length, when there is one.
std::optional<unsigned long long> ContentLength(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (length == nullptr) {
        return std::nullopt;
    }
    // Text that is no number gives 0 and an overflowing one the largest value. A wrong or absent
    // length does no harm to the bound, as Serve also counts the bytes that arrive.
    return std::strtoull(length, nullptr, 10);
}

}  // namespace

// One request in flight, from its headers to its completion. Touched only by the thread
// that serves its connection.
struct DevServer::Exchange {
    Route route = Route::NotFound;
    // Owned; stays null unless the request is a multipart POST to the script.
    MHD_PostProcessor* form = nullptr;
    ScriptForm fields;
    std::size_t bodyBytes = 0;
    bool broken = false;    // not a form, or one that cannot be parsed
    bool tooLarge = false;  // the body passed the limit; the rest is not kept

    ~Exchange() {
        if (form != nullptr) {
            MHD_destroy_post_processor(form);
        }
    }
};

namespace {

// Called by MHD_post_process for each piece of a value: "abcdef" may come as "abcd" and then "ef",
// so pieces are appended. Parts with the same name are joined likewise, and unknown names are
// skipped without stopping the parse.
MHD_Result TakeField(void* cls, MHD_ValueKind, const char* key, const char*, const char*,
                     const char*, const char* data, uint64_t, size_t size) {
    auto* exchange = static_cast<DevServer::Exchange*>(cls);
    ScriptForm& fields = exchange->fields;
    std::optional<std::string>* field = nullptr;
    if (key == protocol::DeviceField) {
        field = &fields.device;
    } else if (key == protocol::ProductField) {
        field = &fields.product;
    } else if (key == protocol::CommandField) {
        field = &fields.command;
    }
    if (field != nullptr) {
        // Makes a field that was sent empty differ from one that was not sent.
        if (!*field) {
            field->emplace();
        }
        (*field)->append(data, size);
    }
    return MHD_YES;
}

MHD_Result AnswerPage(DevServer& server, MHD_Connection* connection, Route route) {
    switch (route) {
        case Route::Agreement:
            return Respond(connection, MHD_HTTP_OK, kAgreementPage, "text/html; charset=utf-8");
        case Route::ReportAbuse:
            return Respond(connection, MHD_HTTP_OK, kReportAbusePage, "text/html; charset=utf-8");
        case Route::Picture: {
            // Read anew for each request, so a replaced picture shows without a restart.
            const platform::FileContents picture = platform::ReadRegularFile(
                server.Options().bundleDir + "/velmora_256.png", kMaxPictureBytes);
            if (!picture.Read()) {
                return Respond(connection, MHD_HTTP_NOT_FOUND, "");
            }
            return Respond(connection, MHD_HTTP_OK,
                           std::string_view(reinterpret_cast<const char*>(picture.bytes.data()),
                                            picture.bytes.size()),
                           "image/png");
        }
        default:
            return Respond(connection, MHD_HTTP_NOT_FOUND, "");
    }
}

// MHD calls it once when the headers are in, then once per piece of the body, then once
// more with no data when the body is complete.
MHD_Result Serve(void* cls, MHD_Connection* connection, const char* url, const char* method,
                 const char*, const char* data, size_t* size, void** state) {
    auto& server = *static_cast<DevServer*>(cls);
    auto* exchange = static_cast<DevServer::Exchange*>(*state);
    const std::size_t limit = server.Options().maxRequestBytes;
    // The library hands over a null state on a request's first call. The Exchange is stored before
    // anything can return, so Completed frees it on every path.
    if (exchange == nullptr) {
        exchange = new DevServer::Exchange;
        *state = exchange;
        exchange->route = RouteOf(method, url);
        if (exchange->route != Route::Script) {
            return AnswerPage(server, connection, exchange->route);
        }
        // Refuses before the body is read. A length equal to the limit passes; one byte more gets
        // 413.
        if (const auto length = ContentLength(connection); length && *length > limit) {
            return Respond(connection, MHD_HTTP_CONTENT_TOO_LARGE, "");
        }
        if (IsMultipart(connection)) {
            exchange->form =
                MHD_create_post_processor(connection, kFormBufferBytes, TakeField, exchange);
        }
        // Also true when the parser could not be created. The 400 waits until the body is in.
        exchange->broken = exchange->form == nullptr;
        return MHD_YES;
    }
    // The answer was queued with the headers; a further call must not queue a second one.
    if (exchange->route != Route::Script) {
        *size = 0;
        return MHD_YES;
    }
    if (*size != 0) {
        exchange->bodyBytes += *size;
        if (exchange->bodyBytes > limit && !exchange->tooLarge) {
            server.Write("a request body passed " + std::to_string(limit) + " bytes");
            exchange->tooLarge = true;
        }
        // The library answers only once the body is in: what passes the bound is read
        // and dropped, and a body that goes on as long again is cut off.
        if (exchange->tooLarge && exchange->bodyBytes - limit > limit) {
            return MHD_NO;
        }
        if (!exchange->tooLarge && !exchange->broken &&
            MHD_post_process(exchange->form, data, *size) != MHD_YES) {
            exchange->broken = true;
        }
        *size = 0;
        return MHD_YES;
    }
    // Comes before the check for a broken form: a body can be both, and size decides.
    if (exchange->tooLarge) {
        return Respond(connection, MHD_HTTP_CONTENT_TOO_LARGE, "");
    }
    if (exchange->broken) {
        return Respond(connection, MHD_HTTP_BAD_REQUEST, "");
    }
    const ScriptAnswer answer = AnswerScriptRequest(server.State(), exchange->fields);
    return Respond(connection, static_cast<unsigned>(answer.status), answer.body,
                   answer.status == 200 ? "text/plain" : nullptr);
}

// Runs for finished and aborted requests alike, and is the one place an Exchange is deleted.
void Completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
    delete static_cast<DevServer::Exchange*>(*state);
    *state = nullptr;
}

void LogLibraryError(void* cls, const char* format, va_list arguments) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text(line);
    // The log's writer adds its own line end. Messages over 511 characters are cut by the buffer.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    static_cast<const DevServer*>(cls)->Write(text);
}

}  // namespace

// Members initialise in declaration order: log_ and state_ read options_, not the parameter it was
// moved from.
DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)),
      log_(options_.log ? options_.log : ServerLog(WriteToStandardError)),
      state_(options_.news, options_.limits, log_) {}

DevServer::~DevServer() {
    Stop();
}

// Serving threads call this concurrently, so a log given in the options must bear that.
void DevServer::Write(const std::string& line) const {
    log_(line);
}

bool DevServer::Start() {
    if (daemon_ != nullptr) {
        return true;
    }
    // Checked before the narrowing below, where 65536 would become 0 and mean any free port.
    if (options_.port < 0 || options_.port > 65535) {
        return false;
    }
    const auto port = static_cast<std::uint16_t>(options_.port);
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* address = nullptr;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    // inet_pton takes numeric addresses only; a name such as "localhost" is refused, not resolved.
    if (inet_pton(AF_INET, options_.host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        address = reinterpret_cast<const sockaddr*>(&v4);
    } else if (inet_pton(AF_INET6, options_.host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        address = reinterpret_cast<const sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        Write("not an IP address: " + options_.host);
        return false;
    }
    // The options are read as C varargs without conversion, so the type of each field passed must
    // stay what the library expects: unsigned for the counts and the timeout, size_t for the
    // memory limit.
    daemon_ = MHD_start_daemon(flags, port, nullptr, nullptr, &Serve, this, MHD_OPTION_SOCK_ADDR,
                               address, MHD_OPTION_NOTIFY_COMPLETED, &Completed, nullptr,
                               MHD_OPTION_THREAD_POOL_SIZE, options_.threads,
                               MHD_OPTION_CONNECTION_LIMIT, options_.connections,
                               MHD_OPTION_PER_IP_CONNECTION_LIMIT, options_.connectionsPerAddress,
                               MHD_OPTION_CONNECTION_TIMEOUT, options_.readTimeoutSeconds,
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, options_.maxHeaderBytes,
                               MHD_OPTION_EXTERNAL_LOGGER, &LogLibraryError, this, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        return false;
    }
    // With port 0 the system chooses, so the real port has to be asked for.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : options_.port;
    return true;
}

std::string DevServer::ServerUrl() const {
    const bool v6 = options_.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + options_.host + "]" : options_.host) + ":" +
           std::to_string(port_) + std::string(protocol::ScriptPath);
}

// Resetting the pointer makes a second call do nothing and lets Start run again. Not for a serving
// thread, which would wait for itself.
void DevServer::Stop() {
    if (daemon_ != nullptr) {
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
}

}  // namespace velmora::devserver
