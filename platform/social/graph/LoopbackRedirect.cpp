/*
 * Receives the browser's sign-in answer on a short-lived local HTTP server. Open binds a port,
 * RedirectUri names it for the dialog, and Await accepts connections one at a time until Serve
 * yields a final answer, the deadline passes or the caller stops it. The answer normally takes two
 * requests: the first carries none of the expected fields and gets a script page, which sends the
 * URL fragment back as a query. Await closes the listener when it ends, so an object serves one
 * sign-in.
 */
#include "platform/social/graph/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/log/Log.h"
#include "platform/social/graph/UrlForm.h"

namespace velmora::platform {
namespace {

// Bounds the memory one connection can take: a head of exactly 16384 bytes is still accepted, one
// byte more is refused.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr int kConnectionTimeoutMs = 5000;
// The longest an idle Await goes without looking at its stop flag and deadline.
constexpr int kPollMs = 100;

// Browsers do not send the part after "#" to a server, and that is where the token comes back. The
// script reloads the page with it as a query: "/#access_token=a&state=b" becomes
// "/?access_token=a&state=b". A length of 1 or less means there is no fragment, and then it must
// not reload, or it would loop.
constexpr const char* kBouncePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Velmora</title></head><body>
<p id="say">Signing in to Velmora...</p>
<script>
if (location.hash.length > 1) {
  location.replace(location.pathname + "?" + location.hash.substring(1));
} else {
  document.getElementById("say").textContent = "The sign-in gave no answer. You may close this page.";
}
</script>
</body></html>
)";

std::string Page(const std::string& sentence) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Velmora</title></head>"
           "<body><p>" +
           sentence + "</p></body></html>\n";
}

void Reply(int connection, const char* status, const std::string& page) {
    const std::string response = std::string("HTTP/1.1 ") + status +
                                 "\r\nContent-Type: text/html; charset=utf-8\r\n"
                                 "Cache-Control: no-store\r\nConnection: close\r\n"
                                 "Content-Length: " +
                                 std::to_string(page.size()) + "\r\n\r\n" + page;
    std::size_t sent = 0;
    while (sent < response.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a browser that
        // has closed the connection into an error return; otherwise SIGPIPE could end the program.
        const ssize_t n =
            ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// The request's head, or none when it is not whole in time or too long.
std::optional<std::string> ReadHead(int connection) {
    std::string head;
    char buffer[2048];
    // A head can arrive in several pieces, so the blank line that ends it is searched for in all
    // that was read so far. The timeout applies to each wait, not to the whole head.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd ready{connection, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kConnectionTimeoutMs);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            return std::nullopt;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || head.size() + static_cast<std::size_t>(n) > kMaxRequestBytes) {
            return std::nullopt;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

}  // namespace

// Makes the value that ties a redirect to the sign-in that asked for it: 16 random bytes written
// as 32 hex digits, the high half first, so the byte 0xA7 gives "a7".
std::string RandomState() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // No system randomness: the library's device, which reads the same source.
            std::random_device device;
            // Refills the whole array, including bytes getrandom had already supplied, so leaving
            // the loop here is complete.
            for (unsigned char& byte : bytes) {
                byte = static_cast<unsigned char>(device());
            }
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string state;
    for (unsigned char byte : bytes) {
        state.push_back(kHex[byte >> 4]);
        state.push_back(kHex[byte & 0x0F]);
    }
    return state;
}

std::unique_ptr<LoopbackRedirect> LoopbackRedirect::Open(std::shared_ptr<Log> log) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        log->Write(std::string("socket: ") + std::strerror(errno));
        return nullptr;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The error text is taken before close, which could change errno.
        log->Write(std::string("sign-in listener on 127.0.0.1: ") + std::strerror(errno));
        ::close(listener);
        return nullptr;
    }
    return std::unique_ptr<LoopbackRedirect>(
        new LoopbackRedirect(listener, ntohs(address.sin_port), std::move(log)));
}

LoopbackRedirect::LoopbackRedirect(int listener, int port, std::shared_ptr<Log> log)
    : listener_(listener), port_(port), log_(std::move(log)) {}

LoopbackRedirect::~LoopbackRedirect() {
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

RedirectAnswer LoopbackRedirect::Await(const std::string& state,
                                       std::chrono::steady_clock::time_point deadline,
                                       const std::atomic<bool>& stop) {
    // Empty means keep listening. A value ends the wait, whether it holds a token or the reason
    // there is none.
    std::optional<RedirectAnswer> served;
    while (!served && !stop && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) <= 0) {
            // A timeout or an interrupted poll just goes round again, where the loop condition
            // decides whether to stop.
            continue;
        }
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        served = Serve(connection, state);
        ::close(connection);
    }
    ::close(listener_);
    // Marks the socket as closed, so the destructor does not close a descriptor number that may
    // since belong to something else.
    listener_ = -1;
    if (served) {
        return std::move(*served);
    }
    return {std::nullopt, stop ? "the sign-in was given up" : "no answer from the sign-in in time"};
}

// Answers one request. Nothing is returned for requests that do not settle the sign-in, such as a
// browser's request for "/favicon.ico", so these cannot end the wait.
std::optional<RedirectAnswer> LoopbackRedirect::Serve(int connection, const std::string& state) {
    const std::optional<std::string> head = ReadHead(connection);
    if (!head) {
        return std::nullopt;
    }
    // "GET /?query HTTP/1.1"
    const std::size_t lineEnd = head->find("\r\n");
    const std::string line = head->substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    // The target lies between the first and last space: in "GET /?state=ab HTTP/1.1" that is
    // "/?state=ab". A line with a single space has both at the same place and is refused.
    if (firstSpace == std::string::npos || lastSpace <= firstSpace ||
        line.substr(0, firstSpace) != "GET") {
        Reply(connection, "405 Method Not Allowed",
              Page("Only the sign-in's answer is taken here."));
        return std::nullopt;
    }
    const std::string target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::size_t question = target.find('?');
    // Without a question mark the position is npos, and substr then takes the whole target as the
    // path.
    if (target.substr(0, question) != "/") {
        Reply(connection, "404 Not Found", Page("Nothing is here."));
        return std::nullopt;
    }
    const auto fields =
        FormDecode(question == std::string::npos ? std::string() : target.substr(question + 1));
    // The pointer refers into fields and is valid only while that map lives; null means the field
    // was not sent.
    const auto field = [&fields](const char* name) -> const std::string* {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    };
    if (!field("state") && !field("access_token") && !field("error")) {
        Reply(connection, "200 OK", kBouncePage);
        return std::nullopt;
    }
    // Checked before the token and the error are read, so a request without the right state can
    // neither supply a token nor end the sign-in as failed.
    if (!field("state") || *field("state") != state) {
        log_->Write("sign-in listener: a redirect with another state value was refused");
        Reply(connection, "400 Bad Request", Page("This answer is not for Velmora's sign-in."));
        return std::nullopt;
    }
    if (const std::string* token = field("access_token"); token && !token->empty()) {
        Reply(connection, "200 OK", Page("Velmora is signed in. You may close this page."));
        return RedirectAnswer{*token, {}};
    }
    Reply(connection, "200 OK", Page("The sign-in was not completed. You may close this page."));
    // The description is preferred as the more readable text. With only a state present, both are
    // missing and the reason becomes "no reason".
    const std::string* reason =
        field("error_description") ? field("error_description") : field("error");
    return RedirectAnswer{std::nullopt,
                          "the sign-in ended without a token: " + (reason ? *reason : "no reason")};
}

}  // namespace velmora::platform
