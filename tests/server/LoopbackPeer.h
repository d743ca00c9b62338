#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

// A scripted HTTP peer on a free loopback port, written on bare sockets so that it sees
// each request's bytes exactly as sent. One thread per connection; every connection is
// closed after its answer. A script that waits ends when the peer is torn down.
class LoopbackPeer {
  public:
    struct Request {
        std::string head;  // request line and headers
        std::string body;
        std::string Header(const std::string& name) const;
    };

    // Writes the answer to the connection (or waits, or stalls). Called on the
    // connection's thread.
    using Script = std::function<void(LoopbackPeer& peer, int socket, const Request& request)>;

    // Listens on the given loopback address (any of 127.0.0.0/8).
    explicit LoopbackPeer(const std::string& host = "127.0.0.1");
    ~LoopbackPeer();

    std::string Url() const;
    void SetScript(Script script);
    std::vector<Request> Requests() const;

    // For scripts.
    static void Answer(int socket, int status, const std::string& body,
                       const std::string& extraHeaders = "");
    // Waits until the number of requests seen reaches count, the peer is torn down or the
    // time runs out; true in the first case.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit);
    // Waits until the peer is torn down.
    void WaitForTeardown();

  private:
    void Accept();
    void Serve(int socket);

    std::string address_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> connections_;
    std::vector<Request> requests_;
    Script script_;
    bool tornDown_ = false;
};

}  // namespace velmora
