/*
 * Drives the request transport over real loopback sockets. A test typically scripts a
 * LoopbackPeer, points a Box at its address, sends a command and compares what the peer saw with
 * what came back. FaiRichiestaSync returns its reply, while FaiRichiestaAsync and
 * FaiRichiestaCallBack put theirs in the context's reply queue, which the tests empty with Drain.
 * Failures are told apart by the box's log, since several of them give the same empty reply.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/codec/TextCodec.h"
#include "tests/server/LoopbackPeer.h"
#include "tests/support/TestBox.h"
#include "tools/devserver/DevServer.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUuid = "0123456789abcdef0123456789abcdef";

using Peer = LoopbackPeer;

// Sets one fixed answer for the requests that follow; calling it again replaces the answer. The
// lambda captures by copy because it runs on a connection thread after Reply has returned.
void Reply(Peer& peer, int status, std::string body, std::string headers = "") {
    peer.SetScript([=](Peer&, int socket, const Peer::Request&) {
        Peer::Answer(socket, status, body, headers);
    });
}

TEST(RequestTransport, BodyIsTheNinePiecesByteForByte) {
    Peer peer;
    Reply(peer, 200, EncodeRequest("42"));
    Box box(peer.Url());

    EXPECT_EQ(box.transport->FaiRichiestaSync("ScaN|H44V|" + std::string(kUuid)), "42");

    const std::string boundary = "---------------------------96301198317652850945670892370";
    // The boundary is a constant, so the whole body can be compared as one string. The command
    // goes through the same EncodeRequest the test uses, so this pins the framing around the
    // encoded text, not the encoding.
    const std::string expected =
        "\r\n--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"iddo\"\r\n\r\n" +
        kUuid + "\r\n--" + boundary + "\r\n" +
        "Content-Disposition: form-data; name=\"appo\"\r\n\r\nVelmora" + "\r\n--" + boundary +
        "\r\n" + "Content-Disposition: form-data; name=\"cummanno\"; filename=\"halvo.hlv\"\r\n" +
        "Content-Type: application/octet-stream\r\n\r\n" +
        EncodeRequest("ScaN|H44V|" + std::string(kUuid)) + "\r\n--" + boundary + "--\r\n";
    const auto seen = peer.Requests();
    // Ends the test on a mismatch, because the lines below index the first request.
    ASSERT_EQ(seen.size(), 1U);
    // These 33 characters run up to the space after the path, so an added query string would fail;
    // the HTTP version is left open.
    EXPECT_EQ(seen[0].head.substr(0, 33), "POST /VelmoraWrapper/Velmora.php ");
    EXPECT_EQ(seen[0].body, expected);
    EXPECT_EQ(seen[0].Header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(seen[0].Header("Content-Type"), "multipart/form-data; boundary=" + boundary);
}

TEST(RequestTransport, AbsentCommandSendsNothing) {
    Peer peer;
    // The peer is ready to answer, so a request sent by mistake would be recorded and its reply
    // would show.
    Reply(peer, 200, EncodeRequest("unexpected"));
    Box box(peer.Url());

    EXPECT_EQ(box.transport->FaiRichiestaSync(std::nullopt), "NO105");
    box.transport->FaiRichiestaAsync(std::nullopt);
    box.transport->FaiRichiestaCallBack(std::nullopt);

    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_EQ(box.context->ReplyQueue->Length(), 0U);
}

TEST(RequestTransport, ReplyBodiesAsReturnedAndAsQueued) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string returned;               // by FaiRichiestaSync
        std::optional<std::string> queued;  // by the queued variants
    };
    // The HTTP status does not decide the outcome: the body of a 500 or 503 is decoded like that
    // of a 200. Bytes that are not UTF-8, before or after decoding, return "" and queue nothing,
    // while an empty reply is queued as "". "NOCallback" is returned by the synchronous call but
    // not queued.
    const std::vector<Case> cases = {
        {"a record", 200, EncodeRequest("ArrivaVelmora|R77R|x"), "ArrivaVelmora|R77R|x",
         "ArrivaVelmora|R77R|x"},
        {"nothing to deliver", 200, EncodeRequest("NOCallback"), "NOCallback", std::nullopt},
        {"empty reply", 200, "", "", ""},
        {"server error with an encoded body", 500, EncodeRequest("F|R77R|2"), "F|R77R|2",
         "F|R77R|2"},
        {"HTML error page", 502, "<html><body>Bad Gateway</body></html>", "", ""},
        {"error text that decodes to bytes that are not UTF-8", 404, "Not Found", "", std::nullopt},
        {"error text that decodes to a short meaningless text", 503, "OK", "1", "1"},
        {"body not UTF-8", 200, EncodeRequest("ok") + "\xFF", "", std::nullopt},
        {"decoded reply not UTF-8", 200, EncodeRequest("\xC3("), "", std::nullopt},
        {"UTF-8 letters", 200, EncodeRequest("K\xC3\xB6ln"), "K\xC3\xB6ln", "K\xC3\xB6ln"},
    };
    Peer peer;
    Box box(peer.Url());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reply(peer, c.status, c.body);
        EXPECT_EQ(box.transport->FaiRichiestaSync("DammiInfoCanale|H44V|7"), c.returned);
        box.transport->FaiRichiestaAsync("AccesoSonmira|H44V|7");
        box.transport->FaiRichiestaCallBack("DammiUltimaCallback|H44V|Velmora");
        const auto queued = box.Drain();
        if (c.queued) {
            // Both queued variants sent a request, so a delivered reply stands there twice. The
            // box serves all the cases, so each one must drain what it queued.
            EXPECT_EQ(queued, (std::vector<std::string>{*c.queued, *c.queued}));
        } else {
            EXPECT_TRUE(queued.empty());
        }
    }
}

TEST(RequestTransport, RedirectIsNotFollowed) {
    Peer peer;
    // The header text brings its own line break, because Answer puts it straight before the blank
    // line.
    Reply(peer, 302, EncodeRequest("moved"), "Location: /elsewhere\r\n");
    Box box(peer.Url());
    // The redirect's own body is the reply; the new location is never asked.
    EXPECT_EQ(box.transport->FaiRichiestaSync("ScaN|H44V|x"), "moved");
    EXPECT_EQ(peer.Requests().size(), 1U);
}

// A proxy in the environment: the hosts the user exempts and the loopback names are
// reached directly, the proxy sees nothing.
TEST(RequestTransport, HostsTheUserExemptsFromTheProxyStayExemptBesideLoopback) {
    Peer proxy;
    Reply(proxy, 200, EncodeRequest("through the proxy"));
    Peer exempt("127.0.0.2");  // a loopback address that the built-in names do not cover
    Reply(exempt, 200, EncodeRequest("exempt"));
    Peer local;
    Reply(local, 200, EncodeRequest("local"));
    const std::string proxyAddress = proxy.Url().substr(0, proxy.Url().find('/', 7));
    // Both variables are set before the boxes are made and removed after the inner scope has
    // destroyed them, so they hold for the boxes' whole life and do not reach later tests.
    setenv("http_proxy", proxyAddress.c_str(), 1);
    setenv("no_proxy", "127.0.0.2", 1);
    {
        Box toExempt(exempt.Url());
        Box toLocal(local.Url());
        EXPECT_EQ(toExempt.transport->FaiRichiestaSync("ScaN|H44V|x"), "exempt");
        EXPECT_EQ(toLocal.transport->FaiRichiestaSync("ScaN|H44V|x"), "local");
    }
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    EXPECT_TRUE(proxy.Requests().empty());
    // A lone "*" is curl's wildcard for all hosts and works only when it stands alone, so the
    // loopback names must not be added to it.
    EXPECT_EQ(platform::NoProxyWithLoopback("*"), "*");
}

TEST(RequestTransport, TwoWorkerRequestsAtOnceAreBothAnsweredAndQueued) {
    Peer peer;
    // Each request is held until both are in, so a transport that sent them one after
    // the other would be answered "alone".
    peer.SetScript([](Peer& self, int socket, const Peer::Request&) {
        // The request being served is already recorded, so 2 means this one and the other. The
        // limit turns a failure into a wrong answer after ten seconds rather than a hang.
        const bool together = self.WaitForRequests(2, 10s);
        Peer::Answer(socket, 200, EncodeRequest(together ? "together" : "alone"));
    });
    Box box(peer.Url());
    // Each worker owns a copy of the transport, as the polling thread's workers do.
    std::thread first([transport = *box.transport] {
        transport.FaiRichiestaAsync("ReCVelmora|H44V|7|H44V|AAAA|H44V|x");
    });
    std::thread second([transport = *box.transport] {
        transport.FaiRichiestaCallBack("DammiUltimaCallback|H44V|Velmora|H44V|x");
    });
    first.join();
    second.join();
    // Both replies carry the same text, so it does not matter which worker finishes first.
    EXPECT_EQ(box.Drain(), (std::vector<std::string>{"together", "together"}));
}

TEST(RequestTransport, WorkerOutlivesTheContext) {
    Peer peer;
    Reply(peer, 200, EncodeRequest("late"));
    auto box = std::make_unique<Box>(peer.Url());
    // Keeps the queue alive for the check at the end, after the context is gone.
    std::shared_ptr<SharedQueue> queue = box->context->ReplyQueue;
    // The capture copies the transport on this thread, before the box is destroyed. The reset may
    // then fall before, during or after the exchange, and the reply must reach the queue each
    // time.
    std::thread worker([transport = *box->transport] {
        transport.FaiRichiestaCallBack("DammiUltimaCallback|H44V|Velmora|H44V|x");
    });
    box.reset();
    worker.join();
    EXPECT_EQ(queue->TakeFirst(), "late");
}

TEST(RequestTransport, ServerDownGivesTheEmptyReplyWithoutWaiting) {
    int port = 0;
    {
        // Starting and destroying a server yields a port that was free a moment ago and has no
        // listener now, so a connection to it is refused.
        devserver::DevServerOptions options;
        options.port = 0;
        devserver::DevServer gone(options);
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    Settings settings;
    // Both limits lie well above the 30 seconds allowed below, so waiting for either would fail
    // the test.
    settings.serverConnectTimeoutMs = 60000;
    settings.serverMainThreadTimeoutMs = 120000;
    Box box("http://127.0.0.1:" + std::to_string(port) + "/VelmoraWrapper/Velmora.php", settings);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(box.transport->FaiRichiestaSync("ScaN|H44V|x"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // refused, not timed out
    box.transport->FaiRichiestaAsync("AccesoSonmira|H44V|7|H44V|x");
    EXPECT_EQ(box.Drain(), (std::vector<std::string>{""}));
    EXPECT_TRUE(box.log->Contains("server request ScaN: curl_easy_perform: Couldn't connect"));
}

TEST(RequestTransport, HungServerGivesTheEmptyReplyAfterTheTimeOutOfItsThread) {
    Peer peer;
    // Gives no answer. The peer is declared before the boxes and so destroyed after them; its
    // teardown releases both held connections.
    peer.SetScript([](Peer& self, int, const Peer::Request&) { self.WaitForTeardown(); });
    // In each pair the limit under test is 300 ms and the other ten minutes, so applying the wrong
    // one would hold the test up for minutes.
    Settings mainBound;
    mainBound.serverMainThreadTimeoutMs = 300;
    mainBound.serverWorkerTimeoutMs = 600000;
    Settings workerBound;
    workerBound.serverMainThreadTimeoutMs = 600000;
    workerBound.serverWorkerTimeoutMs = 300;

    Box onMain(peer.Url(), mainBound);
    EXPECT_EQ(onMain.transport->FaiRichiestaSync("ScaN|H44V|x"), "");
    EXPECT_TRUE(onMain.log->Contains("Timeout was reached"));

    Box onWorker(peer.Url(), workerBound);
    std::thread worker([&] { onWorker.transport->FaiRichiestaCallBack("DammiUltimaCallback"); });
    worker.join();
    EXPECT_EQ(onWorker.Drain(), (std::vector<std::string>{""}));
    EXPECT_TRUE(onWorker.log->Contains("Timeout was reached"));
}

TEST(RequestTransport, StalledTransferIsAborted) {
    Peer peer;
    peer.SetScript([](Peer& self, int socket, const Peer::Request&) {
        // Promises 1000 bytes and sends 4, leaving the transfer open with nothing arriving. The
        // total limit is ten minutes, so the stall check of one second has to end it.
        const std::string start = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nQUJD";
        send(socket, start.data(), start.size(), MSG_NOSIGNAL);
        self.WaitForTeardown();
    });
    Settings settings;
    settings.serverStallSeconds = 1;
    settings.serverMainThreadTimeoutMs = 600000;
    Box box(peer.Url(), settings);
    EXPECT_EQ(box.transport->FaiRichiestaSync("ScaN|H44V|x"), "");
    EXPECT_TRUE(box.log->Contains("Operation too slow"));
}

TEST(RequestTransport, ReplyOverTheLimitIsAFailedExchange) {
    Peer peer;
    Reply(peer, 200, EncodeRequest(std::string(5000, 'a')));
    Settings settings;
    settings.serverReplyLimitBytes = 4096;
    Box box(peer.Url(), settings);
    EXPECT_EQ(box.transport->FaiRichiestaSync("DammiLineeChat|H44V|Velmora"), "");
    box.transport->FaiRichiestaAsync("DammiLineeChat|H44V|Velmora");
    // A reply over the limit is queued as "", like one from a server that is down and unlike a
    // body that is not UTF-8, which queues nothing.
    EXPECT_EQ(box.Drain(), (std::vector<std::string>{""}));
    EXPECT_TRUE(box.log->Contains("over 4096 bytes"));
}

}  // namespace
}  // namespace velmora
