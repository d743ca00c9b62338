#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::platform {

enum class SessionState { Created, Open, ClosedLoginFailed };
enum class DefaultAudience { OnlyMe, Friends, Everyone };

// Why a call of the social network's client failed, for the log.
struct SocialError {
    std::string reason;
};

// The social network's client: one active session that lives for the run (nothing of it
// is stored), opened through the network's sign-in or with a token given to the client,
// the permissions granted to it, a request for more, and Graph requests.
// Main thread only. Every completion runs once, on the main thread, after the call that
// started it has returned.
class SocialClient {
  public:
    using OpenCompletion =
        std::function<void(SocialClient& session, SessionState state, std::optional<SocialError>)>;
    using PermissionsCompletion =
        std::function<void(SocialClient& session, std::optional<SocialError>)>;
    // The Graph's answer (its JSON text) when there is no error.
    using RequestCompletion =
        std::function<void(std::optional<std::string> result, std::optional<SocialError>)>;

    virtual ~SocialClient() = default;

    // Opens the active session asking for these read permissions; allowLoginUI lets the
    // client show its sign-in. An open session answers Open at once.
    virtual void OpenActiveSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                      bool allowLoginUI,
                                                      OpenCompletion completion) = 0;
    virtual bool IsOpen() const = 0;
    // Granted to the open session, as last read from the network; empty when closed.
    virtual std::vector<std::string> Permissions() const = 0;
    // Asks the user for more permissions through the sign-in again; an error when the
    // session is not open, the user refused, or the permissions were not all granted.
    virtual void RequestNewPublishPermissions(const std::vector<std::string>& permissions,
                                              DefaultAudience audience,
                                              PermissionsCompletion completion) = 0;
    // path is relative to the Graph ("me/feed"); httpMethod "GET" or "POST".
    virtual void StartGraphRequest(const std::string& path,
                                   const std::map<std::string, std::string>& parameters,
                                   const std::string& httpMethod, RequestCompletion completion) = 0;
};

// No social network: the session never opens and every request fails. Its completions
// run at once, inside the call.
class NullSocialClient final : public SocialClient {
  public:
    void OpenActiveSessionWithReadPermissions(const std::vector<std::string>&, bool,
                                              OpenCompletion completion) override {
        completion(*this, SessionState::ClosedLoginFailed, SocialError{"no social network"});
    }
    bool IsOpen() const override { return false; }
    std::vector<std::string> Permissions() const override { return {}; }
    void RequestNewPublishPermissions(const std::vector<std::string>&, DefaultAudience,
                                      PermissionsCompletion completion) override {
        completion(*this, SocialError{"no social network"});
    }
    void StartGraphRequest(const std::string&, const std::map<std::string, std::string>&,
                           const std::string&, RequestCompletion completion) override {
        completion(std::nullopt, SocialError{"no social network"});
    }
};

}  // namespace velmora::platform
