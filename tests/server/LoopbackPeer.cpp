/*
 * Runs a small HTTP server inside the test process. The constructor binds a free port and starts a
 * thread that accepts connections; each connection's own thread reads one request, records it and
 * runs the current script on the socket. Script, requests and teardown flag are shared under one
 * mutex, and the condition variable wakes waiting scripts on a new request or at teardown. A
 * script must end by itself or wait through the two wait methods, because the destructor joins the
 * connection threads.
 */
#include "tests/server/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace velmora {

std::string LoopbackPeer::Request::Header(const std::string& name) const {
    std::string lowerHead = head;
    std::transform(lowerHead.begin(), lowerHead.end(), lowerHead.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading line break keeps "Length" from matching inside "Content-Length". Lowering the
    // case changes no lengths, so an offset found in the copy also fits head, from which the value
    // is cut with its case kept.
    std::string key = "\r\n" + name + ":";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = lowerHead.find(key);
    if (at == std::string::npos) {
        return {};
    }
    auto start = at + key.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    return head.substr(start, head.find("\r\n", start) - start);
}

LoopbackPeer::LoopbackPeer(const std::string& host) : address_(host) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    if (listener_ < 0 || inet_pton(AF_INET, address_.c_str(), &address.sin_addr) != 1 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0) {
        std::abort();
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackPeer::~LoopbackPeer() {
    {
        // Set before the joins below: a script in WaitForTeardown would otherwise keep its thread,
        // and the destructor, waiting forever.
        std::lock_guard lock(mutex_);
        tornDown_ = true;
        changed_.notify_all();
    }
    // Wakes the acceptor out of its blocking accept. The descriptor is closed only after the join,
    // so its number cannot be reused while accept still holds it.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    // No lock here: the acceptor has ended, so the list no longer grows, and Serve needs the mutex
    // to finish.
    for (auto& connection : connections_) {
        connection.join();
    }
}

std::string LoopbackPeer::Url() const {
    return "http://" + address_ + ":" + std::to_string(port_) + "/VelmoraWrapper/Velmora.php";
}

void LoopbackPeer::SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

std::vector<LoopbackPeer::Request> LoopbackPeer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackPeer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return requests_.size() >= count || tornDown_; });
    return requests_.size() >= count;
}

void LoopbackPeer::WaitForTeardown() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return tornDown_; });
}

void LoopbackPeer::Answer(int socket, int status, const std::string& body,
                          const std::string& extraHeaders) {
    const std::string response = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n" +
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                                 "Connection: close\r\n" + extraHeaders + "\r\n" + body;
    // send may take only part of the bytes. MSG_NOSIGNAL turns a client that hung up into an error
    // instead of a signal that ends the test process.
    for (std::size_t sent = 0; sent < response.size();) {
        const ssize_t n =
            send(socket, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

void LoopbackPeer::Accept() {
    for (;;) {
        const int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (tornDown_) {
            close(socket);
            return;
        }
        connections_.emplace_back([this, socket] { Serve(socket); });
    }
}

void LoopbackPeer::Serve(int socket) {
    std::string data;
    char buffer[65536];
    Request request;
    std::size_t bodyLength = 0;
    bool headRead = false;
    for (;;) {
        if (!headRead) {
            const auto end = data.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Keeps the line break after the last header, which Header looks for as the end of
                // a value, and drops the blank line.
                request.head = data.substr(0, end + 2);
                data.erase(0, end + 4);
                // Without a Content-Length the empty text converts to 0, so the request is
                // complete with its head.
                bodyLength = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
                headRead = true;
            }
        }
        if (headRead && data.size() >= bodyLength) {
            break;
        }
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(socket);
            return;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    request.body = data.substr(0, bodyLength);
    Script script;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // The script is copied and run outside the lock, since WaitForRequests takes the same
        // mutex. The request is recorded first, so a waiting script counts its own.
        script = script_;
        changed_.notify_all();
    }
    if (script) {
        script(*this, socket, request);
    }
    close(socket);
}

}  // namespace velmora
