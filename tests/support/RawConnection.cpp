/*
 * Speaks to a server on the loopback address over a bare TCP socket, so tests control the exact
 * bytes sent and see when the peer closes. A failed connection leaves fd_ at -1, and the other
 * methods check for that instead of throwing. The free functions take apart the raw response text
 * that ReceiveUntilClosed gathers.
 */
#include "tests/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {

RawConnection::RawConnection(int port, const std::string& from) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The order matters: the local address must be parsed before bind, and bind must come before
    // connect to fix the source address. The local port stays 0, so the system picks one.
    if (fd_ < 0 || inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool RawConnection::Send(std::string_view bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a SIGPIPE that would end the process.
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd_ >= 0;
}

// Returns what arrived, even when the time ran out first; closed_ keeps the difference for
// ClosedWithin.
std::string RawConnection::ReceiveUntilClosed(std::chrono::milliseconds limit) {
    std::string received;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (fd_ >= 0 && !closed_) {
        // Once more when the time is up, so that a limit of 0 still looks at the socket.
        const auto left = std::max(std::chrono::milliseconds(0),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       end - std::chrono::steady_clock::now()));
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative value an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            closed_ = true;
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

// Bytes that arrive during the wait are dropped. A connection that was never made counts as
// closed.
bool RawConnection::ClosedWithin(std::chrono::milliseconds limit) {
    ReceiveUntilClosed(limit);
    return closed_ || fd_ < 0;
}

int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) {
        return 0;
    }
    // In "HTTP/1.1 404 Not Found" the code is at offsets 9 to 11, hence the minimum of 12
    // characters.
    return std::atoi(response.substr(9, 3).c_str());
}

std::string BodyOf(const std::string& response) {
    const auto at = response.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : response.substr(at + 4);
}

std::string Get(int port, const std::string& path) {
    RawConnection connection(port);
    // Asking the server to close lets the read below end with the response rather than at its
    // ten-second limit.
    connection.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return connection.ReceiveUntilClosed(std::chrono::seconds(10));
}

}  // namespace velmora
