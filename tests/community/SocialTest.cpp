/*
 * Exercises sharing on the social network from the press of the button to the post, over real HTTP
 * on loopback. SocialSharing drives a GraphSocialClient, which opens the sign-in dialog through
 * FollowingBrowser; that browser follows the redirect to the client's own listener, and the client
 * then asks FakeSocialNetwork for the permissions and posts. The outcome shows as an alert, which
 * the fixture finds by framing the box until one appears. The fake network and the browser work on
 * other threads, so what they record is read under their mutexes.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "community/social/SocialSharing.h"
#include "platform/device/Opener.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/social/graph/GraphSocialClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ShellHarness.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// "http://host:port" and "/path?query" of an address.
std::pair<std::string, std::string> SplitAddress(const std::string& address) {
    const std::size_t path = address.find('/', address.find("//") + 2);
    if (path == std::string::npos) {
        return {address, "/"};
    }
    return {address.substr(0, path), address.substr(path)};
}

// The social network on a free loopback port: its sign-in dialog, which signs in at once
// and redirects to the address it is given, and its Graph, which knows the tokens it
// gave. Safe on any thread.
class FakeSocialNetwork {
  public:
    struct Post {
        std::string authorization;
        std::map<std::string, std::string> fields;
    };

    FakeSocialNetwork() {
        server_.http.Get(
            "/dialog/oauth", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex_);
                // Kept before the token is made, so the count is already 1 at the first sign-in
                // and its token is "tok-1-s3cr3t".
                dialogs.push_back(request.params);
                // The state value is handed back unchanged, which lets the listener tell this
                // answer from a forged one.
                std::string location = request.get_param_value("redirect_uri") +
                                       "?state=" + request.get_param_value("state");
                if (refuseSignIn) {
                    location += "&error=access_denied&error_description=Permissions+error";
                } else {
                    const std::string token = "tok-" + std::to_string(dialogs.size()) + "-s3cr3t";
                    location += "&access_token=" + token;
                    // The grants are copied to the token, so changing them later does not affect
                    // tokens already given out.
                    for (const auto& [permission, granted] : grants) {
                        grantedTo[token][permission] = granted;
                    }
                    // Asking again overrides what grants says about publish_actions, for the new
                    // token alone.
                    if (request.get_param_value("auth_type") == "rerequest") {
                        grantedTo[token]["publish_actions"] = grantPublishOnRequest;
                    }
                }
                response.status = 302;
                response.set_header("Location", location);
            });
        server_.http.Get("/me/permissions", [this](const httplib::Request& request,
                                                   httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // A missing or unknown token is answered with 400, as a rejected one.
            auto it = grantedTo.find(TokenOf(request));
            if (it == grantedTo.end()) {
                response.status = 400;
                response.set_content(R"({"error":{"message":"Invalid OAuth access token."}})",
                                     "application/json");
                return;
            }
            std::string data;
            for (const auto& [permission, granted] : it->second) {
                // Builds entries such as {"permission":"email","status":"granted"}, with a comma
                // before each but the first.
                data += std::string(data.empty() ? "" : ",") + R"({"permission":")" + permission +
                        R"(","status":")" + (granted ? "granted" : "declined") + R"("})";
            }
            response.set_content(R"({"data":[)" + data + "]}", "application/json");
        });
        server_.http.Post("/me/feed", [this](const httplib::Request& request,
                                             httplib::Response& response) {
            std::lock_guard lock(mutex_);
            std::map<std::string, std::string> fields(request.params.begin(), request.params.end());
            // The header is kept apart from the fields, so a test can see which token was used and
            // that it did not travel as a field.
            posts.push_back({request.get_header_value("Authorization"), fields});
            response.set_content(R"({"id":"10_20"})", "application/json");
        });
        server_.Start();
    }

    std::string Base() const { return server_.Origin(); }
    std::vector<httplib::Params> Dialogs() {
        std::lock_guard lock(mutex_);
        return dialogs;
    }
    std::vector<Post> Posts() {
        std::lock_guard lock(mutex_);
        return posts;
    }

    // Set before the sign-in.
    std::map<std::string, bool> grants{{"email", true}, {"publish_actions", true}};
    // What a repeated request for publish_actions is answered with.
    bool grantPublishOnRequest = true;
    // When set, the dialog redirects with an error and gives out no token.
    bool refuseSignIn = false;

  private:
    // Gives an empty text without a bearer header, which matches no token since they all begin
    // with "tok-".
    static std::string TokenOf(const httplib::Request& request) {
        const std::string header = request.get_header_value("Authorization");
        return header.starts_with("Bearer ") ? header.substr(7) : std::string();
    }

    // Guards the three records below, which the server's threads fill while the test thread reads
    // copies of them.
    std::mutex mutex_;
    std::vector<httplib::Params> dialogs;
    std::vector<Post> posts;
    // Token, then permission, then whether it was granted.
    std::map<std::string, std::map<std::string, bool>> grantedTo;
    testing::LoopbackHttpServer server_;  // last: it stops before what its routes use goes
};

// The desktop's browser as far as the sign-in needs it: it loads the dialog and follows
// its redirect to the box's listener. Before that it sends the listener a forged answer
// with another state value, which must be refused, and the bare address, as a browser
// asks for it when the answer stands after "#", which must get the page that asks again.
// Each page is opened on its own thread.
class FollowingBrowser final : public platform::Opener {
  public:
    // The threads write to the members, so they have to end before the members go.
    ~FollowingBrowser() override {
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    // Returns at once. The exchange needs the box's listener to answer, so it must not hold up the
    // caller.
    void OpenWebPage(const std::string& address) override {
        threads_.emplace_back([this, address] {
            auto [origin, path] = SplitAddress(address);
            httplib::Client dialog(origin);
            auto answer = dialog.Get(path);
            // The client does not follow redirects by itself, so the 302 arrives here. Without one
            // the statuses stay 0.
            if (!answer || answer->status != 302) {
                return;
            }
            auto [listener, redirect] = SplitAddress(answer->get_header_value("Location"));
            httplib::Client box(listener);
            // The forged and the bare request come first on purpose: the listener must answer both
            // and still be waiting for the real redirect.
            auto forged = box.Get("/?state=0000&access_token=forged");
            auto bare = box.Get("/");
            auto followed = box.Get(redirect);
            // Taken only after the three requests, so the lock is not held while waiting for the
            // network and the results appear together.
            std::lock_guard lock(mutex_);
            forgedStatus = forged ? forged->status : 0;
            bareStatus = bare ? bare->status : 0;
            bareAsksAgain = bare && bare->body.find("location.hash") != std::string::npos;
            redirectStatus = followed ? followed->status : 0;
        });
    }

    // Public because the tests lock it themselves before they read the results below. A status of
    // 0 means no answer came.
    std::mutex mutex_;
    int forgedStatus = 0;
    int bareStatus = 0;
    bool bareAsksAgain = false;
    int redirectStatus = 0;

  private:
    std::vector<std::thread> threads_;
};

// A windowless box whose share button signs in to the fake network through the real
// Graph client, and whose alerts are the real views'.
class SharingBox : public ::testing::Test {
  protected:
    void SetUp() override {
        box.Launch();
        box.context.AppState.nickname = "Noname";
        box.context.AppState.channel = 1;
    }

    // One server plays both the dialog and the Graph. With an empty token the client has to sign
    // in through the browser; a given one is used instead.
    platform::GraphSocialSettings SocialSettings(std::string token = {}) {
        platform::GraphSocialSettings settings;
        settings.appId = "4242";
        settings.dialogBase = network.Base();
        settings.graphBase = network.Base();
        settings.token = std::move(token);
        settings.signInTime = 20s;
        return settings;
    }

    // Frames until an alert is shown or a few seconds have passed; its message.
    std::string NextAlert() {
        // Polls every 5 ms, because the alert depends on work done on other threads and is shown
        // only in a frame.
        for (auto end = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(5ms)) {
            box.Frame();
            if (platform::AlertView* alert = box.shell.views.TopAlert()) {
                std::string message = alert->Message();
                EXPECT_EQ(alert->Title(), "Velmora");
                EXPECT_EQ(alert->Buttons(), std::vector<std::string>{"OK"});
                // The alert is answered so that the next call does not find the same one again.
                box.AnswerAlert("OK");
                return message;
            }
        }
        // Not an empty text, so that a failed comparison shows plainly that nothing came.
        return "(no alert)";
    }
    // Frames for a while, long enough for any exchange on loopback.
    void Settle() {
        // A hundred turns of 5 ms make at least half a second.
        for (int i = 0; i < 100; ++i) {
            box.Frame();
            std::this_thread::sleep_for(5ms);
        }
    }

    // Members go in reverse order: the box first, then the browser, which joins its threads, and
    // last the network those threads talk to.
    FakeSocialNetwork network;
    std::shared_ptr<FollowingBrowser> browser = std::make_shared<FollowingBrowser>();
    testing::ShellHarness box;
};

const char* const kPosted = "Facebook login done...\nConnection posted on your Facebook wall.";

TEST_F(SharingBox, TheFirstPressSignsInAndPostsTheChannelLineAndTheNextOnlySaysItIsDone) {
    platform::GraphSocialClient client(SocialSettings(),
                                       std::make_shared<platform::CurlHttpClient>(), browser,
                                       box.runLoop, box.log);
    SocialSharing sharing(box.context, client);
    sharing.FBLogin();
    // FBLogin only starts the sign-in; the session opens in later frames.
    EXPECT_FALSE(sharing.FBIsLogged());
    EXPECT_EQ(NextAlert(), kPosted);

    ASSERT_EQ(network.Dialogs().size(), 1u) << "the permission was granted at the sign-in";
    const httplib::Params dialog = network.Dialogs()[0];
    auto value = [&](const char* name) {
        auto it = dialog.find(name);
        // A missing parameter reads as "(none)", so the checks below fail with a clear text and
        // never read past the end.
        return it == dialog.end() ? std::string("(none)") : it->second;
    };
    EXPECT_EQ(value("client_id"), "4242");
    // The first dialog does not ask for publish_actions. Whether it is there is learned from the
    // permissions, and here the network grants it anyway.
    EXPECT_EQ(value("scope"), "email,user_photos,friends_photos");
    EXPECT_EQ(value("response_type"), "token");
    // The port is left open, as the listener takes whichever is free.
    EXPECT_TRUE(std::regex_match(value("redirect_uri"), std::regex(R"(http://127\.0\.0\.1:\d+/)")));
    // The state must be exactly 32 lower-case hex digits, which the forged "0000" cannot match.
    EXPECT_TRUE(std::regex_match(value("state"), std::regex("[0-9a-f]{32}")));
    {
        std::lock_guard lock(browser->mutex_);
        EXPECT_EQ(browser->forgedStatus, 400) << "an answer with another state is refused";
        EXPECT_EQ(browser->bareStatus, 200);
        EXPECT_TRUE(browser->bareAsksAgain) << "an answer after # is asked for again";
        EXPECT_EQ(browser->redirectStatus, 200);
    }

    ASSERT_EQ(network.Posts().size(), 1u);
    const FakeSocialNetwork::Post post = network.Posts()[0];
    EXPECT_EQ(post.authorization, "Bearer tok-1-s3cr3t");
    // The whole map is compared, so an extra field, such as the token, would fail the test too.
    EXPECT_EQ(post.fields,
              (std::map<std::string, std::string>{
                  {"link", box.context.settings.storeLink},
                  {"picture", box.context.settings.webHost + "/AppImg/velmora_256.png"},
                  {"name", "Velmora"},
                  {"caption",
                   "Download it from Apple Store and send video message to your "
                   "friends!"},
                  {"description", "Noname is talking on channel 1."},
              }));

    EXPECT_TRUE(sharing.FBIsLogged());
    sharing.FBLogin();
    EXPECT_EQ(NextAlert(), "Facebook login already done!");
    // Gives an unwanted second dialog or post time to arrive; without the wait the counts below
    // could pass too early.
    Settle();
    EXPECT_EQ(network.Dialogs().size(), 1u);
    EXPECT_EQ(network.Posts().size(), 1u);
    // Searches for the part that every token of the fake network shares, so any of them is found
    // in the log.
    for (const std::string& line : box.log->Lines()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

TEST_F(SharingBox, AMissingPublishPermissionIsAskedForBeforeThePostAndARefusalEndsSilently) {
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        // A fresh network for each turn, so its counts and token numbers start from one again.
        FakeSocialNetwork social;
        // The first sign-in succeeds but lacks the permission to post, which forces the second
        // dialog.
        social.grants = {{"email", true}, {"publish_actions", false}};
        social.grantPublishOnRequest = granted;
        platform::GraphSocialSettings settings = SocialSettings();
        // SocialSettings points at the fixture's network, so both addresses are moved to this
        // turn's own.
        settings.dialogBase = settings.graphBase = social.Base();
        platform::GraphSocialClient client(settings, std::make_shared<platform::CurlHttpClient>(),
                                           browser, box.runLoop, box.log);
        SocialSharing sharing(box.context, client);
        // Set again because the turn before left "Ann" and channel 7 behind.
        box.context.AppState.nickname = "Noname";
        box.context.AppState.channel = 1;
        sharing.FBLogin();
        // The text is made when the post is about to go, from the values of that moment.
        box.context.AppState.nickname = "Ann";
        box.context.AppState.channel = 7;

        if (granted) {
            EXPECT_EQ(NextAlert(), kPosted);
            ASSERT_EQ(social.Posts().size(), 1u);
            // Had the text been made at the press of the button, it would read "Noname is talking
            // on channel 1."
            EXPECT_EQ(social.Posts()[0].fields["description"], "Ann is talking on channel 7.");
            EXPECT_EQ(social.Posts()[0].authorization, "Bearer tok-2-s3cr3t")
                << "the post goes with the token of the second sign-in";
        } else {
            // Silence has no event to wait for, so the test lets time pass and then looks.
            Settle();
            EXPECT_EQ(box.shell.views.TopAlert(), nullptr) << "nothing is shown";
            EXPECT_TRUE(social.Posts().empty());
        }
        const auto dialogs = social.Dialogs();
        // Two dialogs either way: a refusal must not lead to a third.
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[1].find("scope")->second, "publish_actions");
        // This is the parameter that makes the fake network apply grantPublishOnRequest.
        EXPECT_EQ(dialogs[1].find("auth_type")->second, "rerequest");
        EXPECT_EQ(dialogs[1].find("default_audience")->second, "friends");
    }
}

TEST_F(SharingBox, ARefusedOrImpossibleSignInSaysLoginError) {
    network.refuseSignIn = true;
    platform::GraphSocialClient refusing(SocialSettings(),
                                         std::make_shared<platform::CurlHttpClient>(), browser,
                                         box.runLoop, box.log);
    SocialSharing refused(box.context, refusing);
    refused.FBLogin();
    EXPECT_EQ(NextAlert(), "Facebook login error!");
    EXPECT_FALSE(refused.FBIsLogged());

    platform::GraphSocialSettings noAppId = SocialSettings();
    // Without an app id no dialog may be opened; the count at the end of the test confirms it.
    noAppId.appId.clear();
    platform::GraphSocialClient unconfigured(noAppId, std::make_shared<platform::CurlHttpClient>(),
                                             browser, box.runLoop, box.log);
    SocialSharing impossible(box.context, unconfigured);
    impossible.FBLogin();
    EXPECT_EQ(NextAlert(), "Facebook login error!");

    // The network never gave out this token, so it answers the permissions request with 400, and
    // that must end in the same alert.
    platform::GraphSocialClient badToken(SocialSettings("not-a-token"),
                                         std::make_shared<platform::CurlHttpClient>(), browser,
                                         box.runLoop, box.log);
    SocialSharing rejected(box.context, badToken);
    rejected.FBLogin();
    EXPECT_EQ(NextAlert(), "Facebook login error!");

    box.shell.viewController.FBLogin();  // the box without a social network
    EXPECT_EQ(NextAlert(), "Facebook login error!");
    // The one dialog belongs to the refused sign-in; the other attempts added none.
    EXPECT_EQ(network.Dialogs().size(), 1u);
    EXPECT_TRUE(network.Posts().empty());
}

TEST_F(SharingBox, AGivenTokenOpensTheSessionWithoutTheBrowser) {
    // With publish_actions granted from the start, the first sign-in is enough and its token can
    // be used again below.
    network.grants = {{"publish_actions", true}};
    // The network knows the token once it has given it in a sign-in.
    platform::GraphSocialClient first(SocialSettings(),
                                      std::make_shared<platform::CurlHttpClient>(), browser,
                                      box.runLoop, box.log);
    SocialSharing signingIn(box.context, first);
    signingIn.FBLogin();
    ASSERT_EQ(NextAlert(), kPosted);

    // A browser of its own, so the second client has no tie to the first one's sign-in.
    auto unused = std::make_shared<FollowingBrowser>();
    platform::GraphSocialClient given(SocialSettings("tok-1-s3cr3t"),
                                      std::make_shared<platform::CurlHttpClient>(), unused,
                                      box.runLoop, box.log);
    SocialSharing sharing(box.context, given);
    sharing.FBLogin();
    EXPECT_EQ(NextAlert(), kPosted);
    // Still the one dialog from the first client.
    EXPECT_EQ(network.Dialogs().size(), 1u) << "no dialog for the given token";
    // One post from each client, both with the same token.
    ASSERT_EQ(network.Posts().size(), 2u);
    EXPECT_EQ(network.Posts()[1].authorization, "Bearer tok-1-s3cr3t");
}

TEST(GraphAnswer, TheTokenIsLeftOutOfTheReasonWhereverItStands) {
    const platform::HttpReply twice{true, 400, R"({"error":{"message":"bad s3cr3t, s3cr3t"}})", {}};
    // Both places are replaced, and the network's message stands in brackets after the status.
    EXPECT_EQ(platform::ReadGraphAnswer("GET me", twice, "s3cr3t").error->reason,
              "GET me: HTTP 400 (bad (token), (token))");
    // A token that the stand-in itself holds is left out once, not again inside the stand-in.
    const platform::HttpReply shortToken{true, 400, R"({"error":{"message":"bad t"}})", {}};
    EXPECT_EQ(platform::ReadGraphAnswer("GET me", shortToken, "t").error->reason,
              "GET me: HTTP 400 (bad (token))");
}

}  // namespace
}  // namespace velmora
