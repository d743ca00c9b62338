/*
 * Runs the share as a chain of calls to the social client, each answer starting the next step:
 * FBLogin opens a session, FBLoginCompletion goes on to FBPostWall, which asks for the publish
 * permission if needed, and PostingData sends the post. An FBLogin with a session already open
 * ends at an alert and posts nothing. The callbacks share one weak reference to alive_, tested
 * before the object is used.
 */
#include "community/social/SocialSharing.h"

#include <algorithm>
#include <map>

#include "core/ServiceController.h"

namespace velmora {
namespace {

// Must stay the same word as the entry of FBPublishPermissions in the context: if they differed,
// FBPostWall would not find the permission it had asked for and would request it on every post.
constexpr const char* kPublishPermission = "publish_actions";

}  // namespace

SocialSharing::SocialSharing(AppContext& context, platform::SocialClient& client)
    : context_(context), client_(client) {}

void SocialSharing::Alert(const std::string& message) {
    // The context starts with a null serviceController, so it has to be set before anything here
    // can raise an alert.
    context_.serviceController->showAlertWithTitle("Velmora", message);
}

bool SocialSharing::FBIsLogged() {
    return client_.IsOpen();
}

void SocialSharing::FBLogin() {
    if (FBIsLogged()) {
        Alert("Facebook login already done!");
        return;
    }
    client_.OpenActiveSessionWithReadPermissions(
        context_.FBReadPermissions, true,
        [this, alive = std::weak_ptr<bool>(alive_)](platform::SocialClient& session,
                                                    platform::SessionState state,
                                                    std::optional<platform::SocialError> error) {
            if (!alive.expired()) {
                FBLoginCompletion(session, state, error);
            }
        });
}

void SocialSharing::FBLoginCompletion(platform::SocialClient&, platform::SessionState state,
                                      const std::optional<platform::SocialError>& error) {
    // An open state that comes with an error still counts as a failed login.
    if (state == platform::SessionState::Open && !error) {
        FBPostWall();
    } else {
        Alert("Facebook login error!");
    }
}

void SocialSharing::FBPostWall() {
    // With nickname "Neo" and channel 94 this reads "Neo is talking on channel 94."
    const std::string text = context_.AppState.nickname + " is talking on channel " +
                             std::to_string(context_.AppState.channel.load()) + ".";
    if (!FBIsLogged()) {
        return;
    }
    const std::vector<std::string> granted = client_.Permissions();
    if (std::find(granted.begin(), granted.end(), kPublishPermission) != granted.end()) {
        PostingData(text);
        return;
    }
    // The text is captured by value, so the post names the channel held when the request began,
    // even if the user changes channel before answering.
    client_.RequestNewPublishPermissions(
        context_.FBPublishPermissions, platform::DefaultAudience::Friends,
        [this, text, alive = std::weak_ptr<bool>(alive_)](
            platform::SocialClient& session, std::optional<platform::SocialError> error) {
            if (!alive.expired()) {
                FBPublishCompletion(session, error, text);
            }
        });
}

void SocialSharing::FBPublishCompletion(platform::SocialClient&,
                                        const std::optional<platform::SocialError>& error,
                                        const std::string& text) {
    // A refused permission ends the share here without an alert.
    if (!error) {
        PostingData(text);
    }
}

void SocialSharing::PostingData(const std::string& text) {
    const std::map<std::string, std::string> parameters{
        {"link", context_.settings.storeLink},
        {"picture", context_.settings.webHost + "/AppImg/velmora_256.png"},
        {"name", "Velmora"},
        {"caption", "Download it from Apple Store and send video message to your friends!"},
        {"description", text},
    };
    client_.StartGraphRequest(
        "me/feed", parameters, "POST",
        [this, alive = std::weak_ptr<bool>(alive_)](std::optional<std::string>,
                                                    std::optional<platform::SocialError>) {
            if (!alive.expired()) {
                FBPostCompletion();
            }
        });
}

void SocialSharing::FBPostCompletion() {
    Alert("Facebook login done...\nConnection posted on your Facebook wall.");
}

}  // namespace velmora
