/*
 * Runs a social session as a small state machine on the main thread, with the blocking work on
 * detached workers. A public call checks the session flags, then hands a worker copies of what it
 * needs. The worker waits for the redirect or talks HTTP, turns the outcome into a Grant or
 * GraphAnswer, and posts it back through the run loop. The handler there updates the session and
 * then runs the caller's completion. Since the session members change only in those main-thread
 * handlers and calls, they need no lock.
 */
#include "platform/social/graph/GraphSocialClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/device/Opener.h"
#include "platform/log/Log.h"
#include "platform/runloop/RunLoop.h"
#include "platform/social/graph/LoopbackRedirect.h"
#include "platform/social/graph/UrlForm.h"

namespace velmora::platform {
namespace {

using Json = nlohmann::json;

std::vector<std::string> Headers(const std::string& token) {
    return {"Authorization: Bearer " + token};
}

std::string Without(std::string text, const std::string& secret) {
    constexpr std::string_view kStandIn = "(token)";
    if (secret.empty()) {
        return text;
    }
    // The search goes on after the stand-in, which may itself hold a short secret.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kStandIn.size())) {
        text.replace(at, secret.size(), kStandIn);
    }
    return text;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        // The comma goes in front of a word once something is there: {"a", "b"} gives "a,b", and
        // an empty list gives an empty string.
        joined += (joined.empty() ? "" : ",") + word;
    }
    return joined;
}

const char* AudienceName(DefaultAudience audience) {
    switch (audience) {
        case DefaultAudience::OnlyMe:
            return "only_me";
        case DefaultAudience::Friends:
            return "friends";
        case DefaultAudience::Everyone:
            return "everyone";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is not handled.
    return "friends";
}

// Runs task on the main thread unless the client has gone first. Any thread.
void PostIfAlive(const std::shared_ptr<RunLoop>& runLoop, std::weak_ptr<bool> alive,
                 std::function<void()> task) {
    // The check is made when the task runs, not when it is posted. The client is also destroyed on
    // the main thread, so it cannot disappear between the check and the call.
    runLoop->Post([alive = std::move(alive), task = std::move(task)] {
        if (!alive.expired()) {
            task();
        }
    });
}

}  // namespace

// The order of the checks decides which reason is reported: transport failure first, then status,
// then unreadable JSON, then an error named in a 2xx answer.
GraphAnswer ReadGraphAnswer(const std::string& what, const HttpReply& reply,
                            const std::string& token) {
    auto failed = [&](const std::string& reason) {
        // The token is removed from the whole finished text, since a transport error or the
        // Graph's own message could quote it.
        return GraphAnswer{std::nullopt, SocialError{Without(what + ": " + reason, token)}};
    };
    if (!reply.completed) {
        return failed(reply.error);
    }
    // With exceptions turned off, a bad body gives a discarded value instead of throwing. It is
    // not an object, so the error lookup below passes over it.
    const Json answer = Json::parse(reply.body, nullptr, false);
    std::string message;
    if (answer.is_object() && answer.contains("error")) {
        const Json& error = answer["error"];
        message = error.is_object() && error.contains("message") && error["message"].is_string()
                      ? error["message"].get<std::string>()
                      : std::string("an error without a message");
    }
    // Tested before the JSON check, so a 502 with an HTML body is reported as "HTTP 502" and not
    // as unreadable JSON. With a message the reason reads like "HTTP 400 (bad request)".
    if (reply.status < 200 || reply.status > 299) {
        return failed("HTTP " + std::to_string(reply.status) +
                      (message.empty() ? "" : " (" + message + ")"));
    }
    if (answer.is_discarded()) {
        return failed("an answer that is not JSON");
    }
    if (!message.empty()) {
        return failed(message);
    }
    // The result is the body as received; callers that need fields parse it again.
    return GraphAnswer{reply.body, std::nullopt};
}

// An answer of the wrong shape gives an empty list, the same as one in which nothing was granted.
// Entries count only with the status "granted": "email" granted and "user_posts" declined gives
// just "email", and an entry without a status is skipped.
std::vector<std::string> GrantedPermissions(const std::string& json) {
    std::vector<std::string> granted;
    const Json answer = Json::parse(json, nullptr, false);
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) {
        return granted;
    }
    for (const Json& entry : answer["data"]) {
        if (entry.is_object() && entry.contains("permission") && entry["permission"].is_string() &&
            entry.value("status", std::string()) == "granted") {
            granted.push_back(entry["permission"].get<std::string>());
        }
    }
    return granted;
}

GraphSocialClient::GraphSocialClient(GraphSocialSettings settings, std::shared_ptr<HttpClient> http,
                                     std::shared_ptr<Opener> opener,
                                     std::shared_ptr<RunLoop> runLoop, std::shared_ptr<Log> log)
    : settings_(std::move(settings)),
      http_(std::move(http)),
      opener_(std::move(opener)),
      runLoop_(std::move(runLoop)),
      log_(std::move(log)) {}

GraphSocialClient::~GraphSocialClient() {
    // Ends a wait for the browser at its next look at the flag. Workers are not joined: an HTTP
    // exchange under way runs on with its own shared references, and its result is dropped because
    // alive_ expires with the members.
    stop_->store(true);
}

void GraphSocialClient::Later(std::function<void()> task) {
    PostIfAlive(runLoop_, alive_, std::move(task));
}

void GraphSocialClient::OpenActiveSessionWithReadPermissions(
    const std::vector<std::string>& permissions, bool allowLoginUI, OpenCompletion completion) {
    if (open_) {
        // Even an answer known at once goes through Later, so that the completion never runs
        // inside the call that started it.
        Later([this, completion] { completion(*this, SessionState::Open, std::nullopt); });
        return;
    }
    if (signingIn_) {
        Later([this, completion] {
            completion(*this, SessionState::ClosedLoginFailed,
                       SocialError{"a sign-in is already waiting in the browser"});
        });
        return;
    }
    GrantHandler finish = [this, completion](Grant grant) {
        // Cleared before the completion runs, on success and failure alike, so the completion may
        // itself start another sign-in.
        signingIn_ = false;
        if (grant.error) {
            log_->Write("social sign-in: " + grant.error->reason);
            completion(*this, SessionState::ClosedLoginFailed, grant.error);
            return;
        }
        open_ = true;
        token_ = std::move(grant.token);
        permissions_ = std::move(grant.permissions);
        completion(*this, SessionState::Open, std::nullopt);
    };
    // Blocks a second sign-in or permission request until the handler runs. Every path from here
    // must therefore call the handler exactly once, or the client stays busy.
    signingIn_ = true;
    // A token from the settings wins over the dialog whatever allowLoginUI says. The requested
    // permissions are not used on this path; the session takes those the Graph lists for the
    // token.
    if (!settings_.token.empty()) {
        ReadGrant(settings_.token, std::move(finish));
    } else if (!allowLoginUI) {
        Later([finish] { finish(Grant{{}, {}, SocialError{"no token, and no sign-in allowed"}}); });
    } else {
        SignIn(permissions, {}, std::move(finish));
    }
}

void GraphSocialClient::RequestNewPublishPermissions(const std::vector<std::string>& permissions,
                                                     DefaultAudience audience,
                                                     PermissionsCompletion completion) {
    if (!open_ || signingIn_) {
        Later([this, completion,
               reason = std::string(open_ ? "a sign-in is already waiting"
                                          : "the session is not open")] {
            completion(*this, SocialError{reason});
        });
        return;
    }
    signingIn_ = true;
    SignIn(permissions, {{"auth_type", "rerequest"}, {"default_audience", AudienceName(audience)}},
           [this, permissions, completion](Grant grant) {
               signingIn_ = false;
               if (!grant.error) {
                   // The new token and permissions are kept even when a wanted permission turns
                   // out to be missing, because they describe what the user did grant. If the
                   // grant itself failed, the session stays open with its old ones.
                   token_ = std::move(grant.token);
                   permissions_ = std::move(grant.permissions);
                   for (const std::string& wanted : permissions) {
                       if (std::find(permissions_.begin(), permissions_.end(), wanted) ==
                           permissions_.end()) {
                           // Later misses overwrite earlier ones: wanting a, b and c with only a
                           // granted reports "not granted: c".
                           grant.error = SocialError{"not granted: " + wanted};
                       }
                   }
               }
               if (grant.error) {
                   log_->Write("social permission request: " + grant.error->reason);
               }
               completion(*this, grant.error);
           });
}

void GraphSocialClient::SignIn(const std::vector<std::string>& scope,
                               const std::map<std::string, std::string>& extraFields,
                               GrantHandler done) {
    auto fail = [this, done](std::string reason) {
        Later([done, reason] { done(Grant{{}, {}, SocialError{reason}}); });
    };
    if (settings_.appId.empty()) {
        fail("no application id is set");
        return;
    }
    // The listener must exist before the browser opens, because its port is part of redirect_uri
    // and the answer may come quickly.
    std::shared_ptr<LoopbackRedirect> listener = LoopbackRedirect::Open(log_);
    if (!listener) {
        fail("no listener for the sign-in's answer");
        return;
    }
    const std::string state = RandomState();
    std::map<std::string, std::string> fields = extraFields;
    // The fixed fields are written after the extra ones, so an extra field of the same name cannot
    // replace them.
    fields["client_id"] = settings_.appId;
    fields["redirect_uri"] = listener->RedirectUri();
    fields["state"] = state;
    fields["response_type"] = "token";
    fields["scope"] = Joined(scope);
    opener_->OpenWebPage(settings_.dialogBase + "/dialog/oauth?" + FormEncode(fields));

    const auto deadline = std::chrono::steady_clock::now() + settings_.signInTime;
    // The worker must not touch members, as the client may be destroyed meanwhile. done does hold
    // the client's pointer, so it is only carried here and called through PostIfAlive.
    std::thread([listener, state, deadline, stop = stop_, http = http_, runLoop = runLoop_,
                 alive = std::weak_ptr<bool>(alive_), graphBase = settings_.graphBase,
                 limits = settings_.limits, done] {
        RedirectAnswer answer = listener->Await(state, deadline, *stop);
        Grant grant = answer.token ? FetchGrant(*http, graphBase, limits, *answer.token)
                                   : Grant{{}, {}, SocialError{answer.failure}};
        PostIfAlive(runLoop, alive, [done, grant = std::move(grant)] { done(grant); });
    }).detach();
}

void GraphSocialClient::ReadGrant(std::string token, GrantHandler done) {
    std::thread([token = std::move(token), http = http_, runLoop = runLoop_,
                 alive = std::weak_ptr<bool>(alive_), graphBase = settings_.graphBase,
                 limits = settings_.limits, done] {
        Grant grant = FetchGrant(*http, graphBase, limits, token);
        PostIfAlive(runLoop, alive, [done, grant = std::move(grant)] { done(grant); });
    }).detach();
}

GraphSocialClient::Grant GraphSocialClient::FetchGrant(HttpClient& http,
                                                       const std::string& graphBase,
                                                       const HttpLimits& limits,
                                                       const std::string& token) {
    const HttpReply reply = http.Get({graphBase + "/me/permissions", limits, Headers(token)});
    GraphAnswer read = ReadGraphAnswer("GET me/permissions", reply, token);
    // The token is returned even when reading its permissions failed, so handlers must look at
    // error before they use it.
    return Grant{token, read.result ? GrantedPermissions(*read.result) : std::vector<std::string>{},
                 read.error};
}

void GraphSocialClient::StartGraphRequest(const std::string& path,
                                          const std::map<std::string, std::string>& parameters,
                                          const std::string& httpMethod,
                                          RequestCompletion completion) {
    if (!open_) {
        Later([completion] { completion(std::nullopt, SocialError{"the session is not open"}); });
        return;
    }
    // The token is copied when the request starts; a permission request that replaces it later
    // does not affect this exchange.
    std::thread([url = settings_.graphBase + "/" + path, what = httpMethod + " " + path,
                 post = httpMethod == "POST", form = FormEncode(parameters), token = token_,
                 http = http_, log = log_, runLoop = runLoop_, alive = std::weak_ptr<bool>(alive_),
                 limits = settings_.limits, completion] {
        std::vector<std::string> headers = Headers(token);
        HttpReply reply;
        // Only the exact text "POST" sends a form body. Any other method goes out as a GET with
        // the parameters in the query: limit=5 on me/feed asks for "me/feed?limit=5", and no
        // parameters leave no question mark.
        if (post) {
            headers.push_back("Content-Type: application/x-www-form-urlencoded");
            reply = http->Post({url, headers, form, limits});
        } else {
            reply = http->Get({form.empty() ? url : url + "?" + form, limits, headers});
        }
        GraphAnswer answer = ReadGraphAnswer(what, reply, token);
        if (answer.error) {
            // Written by the worker, so the failure is logged even if the client has gone and the
            // completion never runs.
            log->Write("social request " + answer.error->reason);
        }
        PostIfAlive(runLoop, alive, [completion, answer = std::move(answer)] {
            completion(answer.result, answer.error);
        });
    }).detach();
}

}  // namespace velmora::platform
