#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "server/protocol/RequestBody.h"
#include "tests/server/TestBox.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevServerState.h"

namespace velmora {
namespace {

using namespace protocol;
using devserver::DevServerState;

const std::string kA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kC = "cccccccccccccccccccccccccccccccc";
const std::string kD = "dddddddddddddddddddddddddddddddd";

devserver::DevServerOptions OnFreePort() {
    devserver::DevServerOptions options;
    options.port = 0;
    options.news = "Hello|--|ignored";
    return options;
}

// Four boxes on a real server: a message of A reaches B's poll, on A's channel, and
// nobody else's.
TEST(DevServer, MessageReachesOnlyTheOtherBoxesOnTheChannelThatDoNotIgnoreTheSender) {
    devserver::DevServer server(OnFreePort());
    ASSERT_TRUE(server.Start());
    Box a(server.ServerUrl(), {}, kA);
    Box b(server.ServerUrl(), {}, kB);
    Box c(server.ServerUrl(), {}, kC);
    Box d(server.ServerUrl(), {}, kD);
    a.transport->FaiRichiestaAsync(AggiornaGameCenterCommand(kA, "Anna", "IT"));
    a.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kA));
    b.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kB));
    c.transport->FaiRichiestaAsync(AccesoSonmiraCommand(9, kC));
    d.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kD));
    d.transport->FaiRichiestaAsync(ListaIgnoratiCommand(kD, {"someone", kA}));
    // The first poll of each box brings the user count; later ones only what is queued.
    for (Box* box : {&a, &b, &c, &d}) {
        box->transport->FaiRichiestaCallBack(
            DammiUltimaCallbackCommand(box->context->DeviceInfo.uuid));
        const auto first = box->Drain();
        ASSERT_EQ(first.size(), 1U);
        EXPECT_EQ(SplitRecord(first[0]).front(), "NumeroUtentiVelmora");
    }

    const std::string movie(30000, 'Q');
    a.transport->FaiRichiestaAsync(ReCVelmoraCommand(7, movie, kA));
    for (Box* box : {&a, &b, &c, &d}) {
        box->transport->FaiRichiestaCallBack(
            DammiUltimaCallbackCommand(box->context->DeviceInfo.uuid));
    }
    const auto received = b.Drain();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(SplitRecord(received[0]),
              (std::vector<std::string>{"ArrivaVelmora", movie, "Anna", "IT", kA}));
    EXPECT_TRUE(a.Drain().empty());
    EXPECT_TRUE(c.Drain().empty());
    EXPECT_TRUE(d.Drain().empty());

    d.transport->FaiRichiestaAsync(AzzeraListaIgnoratiCommand(kD));
    a.transport->FaiRichiestaAsync(ReCVelmoraCommand(7, "AAAA", kA));
    d.transport->FaiRichiestaCallBack(DammiUltimaCallbackCommand(kD));
    const auto afterClearing = d.Drain();
    ASSERT_EQ(afterClearing.size(), 1U);
    EXPECT_EQ(SplitRecord(afterClearing[0])[1], "AAAA");
}

TEST(DevServerState, CheckServerAnswersTheNewsOnlyToTheProduct) {
    DevServerState state("News of the day");
    EXPECT_EQ(state.Handle(kA, CheckServerCommand("Velmora", "1.0", kA)), "News of the day");
    EXPECT_EQ(state.Handle(kA, CheckServerCommand("Other", "1.0", kA)), "NO105");
    EXPECT_EQ(state.Handle(kA, "--CheckServer"), "NO105");
}

TEST(DevServerState, PresenceChannelInfoAndScan) {
    DevServerState state("");
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)), "0");
    state.Handle(kA, AccesoSonmiraCommand(7, kA));
    state.Handle(kB, AccesoSonmiraCommand(7, kB));
    state.Handle(kC, AccesoSonmiraCommand(9, kC));
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(7, kA)), "F|R77R|2");
    EXPECT_EQ(state.Handle(kC, ScaNCommand(kC)), "7");
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)), "9");  // its own channel does not count

    EXPECT_EQ(state.Handle(kC, AggiornaInfoCanaleCommand(7, kC)), "F|R77R|3");
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(9, kA)), "F|R77R|0");
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)), "0");

    state.Handle(kB, SpegneSonmiraCommand(7, kB));
    state.Handle(kC, ExitOnlineNowCommand(kC));
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(7, kA)), "F|R77R|1");

    for (const char* bad : {"0", "100", "7x", "", "-3"}) {
        EXPECT_EQ(state.Handle(kA, CommandText("DammiInfoCanale", {bad, kA})), "NOCallback");
    }
}

TEST(DevServerState, UserCountAndPinsAtMostEveryFewSeconds) {
    DevServerState state("");
    state.Handle(kA, AccesoSonmiraCommand(3, kA));
    state.Handle(kA, AggiornaGameCenterCommand(kA, "Al \"the\" |R77R|best", "IT"));
    state.Handle(kA, AggiornaCoordCommand(45.5, 9.25, kA));
    state.Handle(kB, AccesoSonmiraCommand(4, kB));
    state.Handle(kB, AggiornaCoordCommand(1, 2, kB));
    state.Handle(kB, CommandText("AggiornaCoord", {"north", "2", kB}));  // not a number
    state.Handle(kC, AggiornaCoordCommand(1, 2, kC));                    // known, switched off

    EXPECT_EQ(state.Handle(kA, DammiUltimaCallbackCommand(kA)),
              "NumeroUtentiVelmora|R77R|2|R77R|[[\"Al \\\"the\\\" best\",\"9.250000\","
              "\"45.500000\"],[\"\",\"2.000000\",\"1.000000\"],[\"\",\"2.000000\","
              "\"1.000000\"]]");
    EXPECT_EQ(state.Handle(kA, DammiUltimaCallbackCommand(kA)), "NOCallback");
}

TEST(DevServerState, ChatKeepsTheLastLinesEscaped) {
    devserver::StateLimits limits;
    limits.chatLines = 2;
    DevServerState state("", limits);
    state.Handle(kA, MessaggioChatCommand("first", "Anna"));
    state.Handle(kA, MessaggioChatCommand("<script>x</script> & \"y\"", "Anna"));
    EXPECT_EQ(state.Handle(kB, MessaggioChatCommand("third", "B<b>")),
              "<p><b>Anna</b>: &lt;script&gt;x&lt;/script&gt; &amp; &quot;y&quot;</p>"
              "<p><b>B&lt;b&gt;</b>: third</p>");
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiLineeChatCommand())),
              (std::vector<std::string>{"AggiornamentoLineeChat",
                                        "<p><b>Anna</b>: &lt;script&gt;x&lt;/script&gt; &amp; "
                                        "&quot;y&quot;</p><p><b>B&lt;b&gt;</b>: third</p>"}));
}

TEST(DevServerState, QueuesAndDevicesAreBounded) {
    devserver::StateLimits limits;
    limits.recordsPerDevice = 2;
    limits.devices = 3;
    DevServerState state("", limits);
    for (const std::string& id : {kA, kB, kC}) {
        state.Handle(id, AccesoSonmiraCommand(5, id));
        state.Handle(id, DammiUltimaCallbackCommand(id));  // the user count, once
    }
    state.Handle(kD, AccesoSonmiraCommand(5, kD));  // one device too many: not kept
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(5, kA)), "F|R77R|3");

    for (const std::string movie : {"m1", "m2", "m3"}) {
        state.Handle(kA, ReCVelmoraCommand(5, movie, kA));
    }
    // The oldest record made room for the newest.
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiUltimaCallbackCommand(kB)))[1], "m2");
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiUltimaCallbackCommand(kB)))[1], "m3");
    EXPECT_EQ(state.Handle(kB, DammiUltimaCallbackCommand(kB)), "NOCallback");
    // Switching off drops what waits.
    state.Handle(kC, SpegneSonmiraCommand(5, kC));
    EXPECT_EQ(state.Handle(kC, DammiUltimaCallbackCommand(kC)), "NOCallback");
}

TEST(DevServer, MalformedRequestsGetAnEmptyBadRequest) {
    devserver::DevServerOptions options = OnFreePort();
    options.maxRequestBytes = 4096;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string multipart = RequestContentType();
    const std::string good = RequestBody(kA, ScaNCommand(kA));
    std::string withoutCommand =
        good.substr(0, good.find("\r\n--", 10)) + "\r\n--" + std::string(Boundary) + "--\r\n";
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        long status;
    };
    const std::vector<Case> cases = {
        {"not multipart", "text/plain", "cummanno=abc", 400},
        {"a field missing", multipart, withoutCommand, 400},
        {"broken multipart", multipart, "\r\n--" + std::string(Boundary) + "\r\ngarbage", 400},
        {"too large", multipart, std::string(8192, 'x'), 413},
        {"well formed", multipart, good, 200},
    };
    platform::CurlHttpClient http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::HttpReply reply =
            http.Post({server.ServerUrl(), {"Content-Type: " + c.contentType}, c.body, {}});
        EXPECT_TRUE(reply.completed);
        EXPECT_EQ(reply.status, c.status);
        if (c.status != 200) {
            EXPECT_EQ(reply.body, "");
        }
    }
}

TEST(DevServer, ServesTheWebHostPages) {
    const auto bundle = std::filesystem::temp_directory_path() /
                        ("velmora-devserver-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(bundle);
    devserver::DevServerOptions options = OnFreePort();
    options.bundleDir = bundle.string();
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.Port());

    auto agreement = client.Get("/EuLeS/velmora_eula.html");
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->status, 200);
    EXPECT_NE(agreement->body.find("<html>"), std::string::npos);
    auto report = client.Get("/report-abuse");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200);

    auto missing = client.Get("/AppImg/velmora_256.png");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const std::string png("\x89PNG\r\n\x1a\n-picture", 17);
    std::ofstream(bundle / "velmora_256.png", std::ios::binary) << png;
    auto picture = client.Get("/AppImg/velmora_256.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, png);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    std::filesystem::remove_all(bundle);
}

}  // namespace
}  // namespace velmora
