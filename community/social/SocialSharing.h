#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/AppContext.h"
#include "platform/social/Social.h"

namespace velmora {

// The share button: a post on the user's wall saying which channel the user talks on,
// after a sign-in when no session is open. Every step tells the user only what the
// alerts of the button say. Main thread only.
class SocialSharing {
  public:
    SocialSharing(AppContext& context, platform::SocialClient& client);
    SocialSharing(const SocialSharing&) = delete;
    SocialSharing& operator=(const SocialSharing&) = delete;

    void FBLogin();
    bool FBIsLogged();
    // With the publish permission in hand posts the text; asks for it otherwise.
    void FBPostWall();
    void PostingData(const std::string& text);

    void FBLoginCompletion(platform::SocialClient& session, platform::SessionState state,
                           const std::optional<platform::SocialError>& error);
    void FBPublishCompletion(platform::SocialClient& session,
                             const std::optional<platform::SocialError>& error,
                             const std::string& text);
    void FBPostCompletion();

  private:
    void Alert(const std::string& message);

    AppContext& context_;
    platform::SocialClient& client_;
    // Expires with this object: the client's answers that come later are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
