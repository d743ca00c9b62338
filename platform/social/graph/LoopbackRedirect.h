#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace velmora::platform {

class Log;

// What the sign-in's redirect brought: an access token, or why there is none.
struct RedirectAnswer {
    std::optional<std::string> token;
    std::string failure;  // for the log; never holds the token
};

// A one-time HTTP listener on 127.0.0.1 for the sign-in dialog's redirect. It takes the
// first redirect whose state value is the expected one and closes; a request with another
// state is refused and the listener waits on. A redirect that carries its answer after
// "#" (where the browser keeps it) gets a page whose script asks again with the answer in
// the query. Made on the main thread, awaited on one worker thread.
class LoopbackRedirect {
  public:
    // Binds a free port; none when no socket can be had (logged).
    static std::unique_ptr<LoopbackRedirect> Open(std::shared_ptr<Log> log);
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // "http://127.0.0.1:PORT/", the dialog's redirect address.
    std::string RedirectUri() const;
    // Serves until the answer with state arrives, deadline passes or stop is set, then
    // closes the port.
    RedirectAnswer Await(const std::string& state, std::chrono::steady_clock::time_point deadline,
                         const std::atomic<bool>& stop);

  private:
    LoopbackRedirect(int listener, int port, std::shared_ptr<Log> log);
    // One request; an answer when it was the redirect with the state.
    std::optional<RedirectAnswer> Serve(int connection, const std::string& state);

    int listener_;
    int port_;
    std::shared_ptr<Log> log_;
};

// 16 random bytes from the system, in hexadecimal: a sign-in's state value.
std::string RandomState();

}  // namespace velmora::platform
