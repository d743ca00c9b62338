#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velmora {

// A client on a bare socket, for what real clients never do: trickle, fall silent, send
// huge headers or bodies. It connects from the given loopback address (any of
// 127.0.0.0/8), so that tests can play many addresses.
class RawConnection {
  public:
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False when the bytes could not all be sent (the server closed the connection).
    bool Send(std::string_view bytes);
    // What the server sent until it closed the connection, or until the limit passed.
    std::string ReceiveUntilClosed(std::chrono::milliseconds limit);
    // True when the server closed the connection within the limit.
    bool ClosedWithin(std::chrono::milliseconds limit);

  private:
    int fd_ = -1;
    bool closed_ = false;
};

// The status code of an HTTP response text, 0 when there is none; its body.
int StatusOf(const std::string& response);
std::string BodyOf(const std::string& response);

// A whole GET exchange on a fresh connection.
std::string Get(int port, const std::string& path);

}  // namespace velmora
