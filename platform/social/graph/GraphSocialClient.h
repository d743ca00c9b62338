#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/social/Social.h"

namespace velmora::platform {

class Log;
class Opener;
class RunLoop;

struct GraphSocialSettings {
    std::string appId;
    std::string dialogBase;  // scheme and host of the sign-in dialog
    std::string graphBase;   // scheme and host of the Graph
    std::string token;       // given: the session opens with it, without a sign-in
    HttpLimits limits;
    std::chrono::seconds signInTime{300};  // how long the browser's answer is waited for
};

// The social network through its web sign-in and its Graph over HTTP. The sign-in opens
// the dialog in the desktop's browser with a redirect to a one-time listener on
// 127.0.0.1, which takes the access token when the state value is the one sent. The
// session, its token and its granted permissions ("me/permissions") live in memory for
// the run; the token travels only in the Authorization header and is never logged.
// Exchanges run on worker threads that hold what they touch; their results come back
// through the run loop. Main thread only.
class GraphSocialClient final : public SocialClient {
  public:
    GraphSocialClient(GraphSocialSettings settings, std::shared_ptr<HttpClient> http,
                      std::shared_ptr<Opener> opener, std::shared_ptr<RunLoop> runLoop,
                      std::shared_ptr<Log> log);
    // A sign-in still waiting is given up; no completion runs afterwards.
    ~GraphSocialClient() override;
    GraphSocialClient(const GraphSocialClient&) = delete;
    GraphSocialClient& operator=(const GraphSocialClient&) = delete;

    void OpenActiveSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                              bool allowLoginUI,
                                              OpenCompletion completion) override;
    bool IsOpen() const override { return open_; }
    std::vector<std::string> Permissions() const override { return permissions_; }
    void RequestNewPublishPermissions(const std::vector<std::string>& permissions,
                                      DefaultAudience audience,
                                      PermissionsCompletion completion) override;
    void StartGraphRequest(const std::string& path,
                           const std::map<std::string, std::string>& parameters,
                           const std::string& httpMethod, RequestCompletion completion) override;

  private:
    // A token and what the Graph granted it, or why there is none.
    struct Grant {
        std::string token;
        std::vector<std::string> permissions;
        std::optional<SocialError> error;
    };
    using GrantHandler = std::function<void(Grant)>;

    // Signs in through the dialog with these extra query fields, then reads the grant.
    void SignIn(const std::vector<std::string>& scope,
                const std::map<std::string, std::string>& extraFields, GrantHandler done);
    // Reads the permissions of token on a worker thread.
    void ReadGrant(std::string token, GrantHandler done);
    // The grant of token as the Graph reads it, on the calling worker thread.
    static Grant FetchGrant(HttpClient& http, const std::string& graphBase,
                            const HttpLimits& limits, const std::string& token);
    // Runs on the main thread later, unless this client has gone by then.
    void Later(std::function<void()> task);

    const GraphSocialSettings settings_;
    const std::shared_ptr<HttpClient> http_;
    const std::shared_ptr<Opener> opener_;
    const std::shared_ptr<RunLoop> runLoop_;
    const std::shared_ptr<Log> log_;
    // Tells the workers to give up; shared with them.
    const std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    // Expires with this client, so results that arrive later are dropped.
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    bool open_ = false;
    bool signingIn_ = false;
    std::string token_;
    std::vector<std::string> permissions_;
};

// The Graph's answer as its result, or the error it names, for the log.
struct GraphAnswer {
    std::optional<std::string> result;
    std::optional<SocialError> error;
};
// Reads an HTTP reply of the Graph: any status but 2xx, an unreadable body or an "error"
// member is an error; what refers to the token is left out of the reason.
GraphAnswer ReadGraphAnswer(const std::string& what, const HttpReply& reply,
                            const std::string& token);
// The granted permissions of a "me/permissions" answer, in its order.
std::vector<std::string> GrantedPermissions(const std::string& json);

}  // namespace velmora::platform
