/*
 * Drives a real development server over loopback sockets with input at or beyond its limits: badly
 * encoded texts, oversized headers and bodies, stalled connections and a termination signal. Most
 * tests run the server inside the test process and talk to it through a Box, an HTTP client, or a
 * RawConnection that can leave a request unfinished; the last two run the built program as a child
 * process to see its exit status. Each test has its own server, so no state passes between tests.
 * In the connection tests the timeout and the number of clients are chosen so that only one cause
 * can close a connection.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/curl/CurlHttpClient.h"
#include "server/codec/Utf8.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "server/protocol/RequestBody.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestBox.h"
#include "tools/devserver/DevServer.h"

namespace velmora {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

const std::string kA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// Port 0 makes the system pick a free port, so a test must ask the started server for its URL or
// port.
devserver::DevServerOptions Quiet() {
    devserver::DevServerOptions options;
    options.port = 0;
    options.log = [](std::string_view) {};
    return options;
}

// Gives a complete head, blank line included, that promises length bytes of body and carries none.
// Callers send it cut short or byte by byte, which leaves the server waiting for the rest.
std::string RequestHead(std::size_t length) {
    return "POST " + std::string(ScriptPath) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + RequestContentType() +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

// Texts cut or sent badly once made replies that the box takes for no reply at all.
TEST(DevServer, EveryReplyReachesTheBoxAsUtf8WhateverTheTextsSent) {
    devserver::DevServer server(Quiet());
    ASSERT_TRUE(server.Start());
    Box a(server.ServerUrl(), {}, kA);
    Box b(server.ServerUrl(), {}, kB);
    // 255 letters and a two-byte character make 257 bytes, so a cut at 256 would leave half of the
    // character. The reply must still hold the 255 letters.
    const std::string longLine = std::string(255, 'a') + "\xc3\xa8";  // "è" across the cut
    const std::string chat = a.transport->FaiRichiestaSync(MessaggioChatCommand(longLine, "Ann"));
    EXPECT_NE(chat.find(std::string(255, 'a')), std::string::npos) << chat;
    // Neither 0xFF nor 0xFE can occur in UTF-8. The reply must show U+FFFD, the bytes EF BF BD, in
    // place of the bad byte after the x.
    const std::string broken = a.transport->FaiRichiestaSync(MessaggioChatCommand("x\xff", "\xfe"));
    EXPECT_NE(broken.find("x\xef\xbf\xbd"), std::string::npos) << broken;
    a.transport->FaiRichiestaAsync(DammiLineeChatCommand());
    const auto lines = a.Drain();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(SplitRecord(lines[0]).front(), "AggiornamentoLineeChat");

    const std::string nickname = std::string(255, 'n') + "\xc3\xb6";  // "ö" across the cut
    // The nickname has to be stored before A sends its message, because the record that B receives
    // carries the sender's nickname and country.
    a.transport->FaiRichiestaAsync(AggiornaGameCenterCommand(kA, nickname, "IT"));
    a.transport->FaiRichiestaAsync(AccesoSonmiraCommand(5, kA));
    b.transport->FaiRichiestaAsync(AccesoSonmiraCommand(5, kB));
    // This poll takes the user count. The poll after A's message then brings the message itself,
    // which gives the two records checked below, in that order.
    b.transport->FaiRichiestaCallBack(DammiUltimaCallbackCommand(kB));
    a.transport->FaiRichiestaAsync(ReCVelmoraCommand(5, "QUJD", kA));
    b.transport->FaiRichiestaCallBack(DammiUltimaCallbackCommand(kB));
    const auto received = b.Drain();
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(SplitRecord(received[0]).front(), "NumeroUtentiVelmora");
    EXPECT_EQ(SplitRecord(received[1]),
              (std::vector<std::string>{"ArrivaVelmora", "QUJD", std::string(255, 'n'), "IT", kA}));
}

TEST(DevServer, IdentifiersHeadersAndBodiesOutOfBoundsAreRefused) {
    devserver::DevServerOptions options = Quiet();
    // The bounds are 1 MiB for a body and 16 KiB for the headers; the sizes sent below are chosen
    // against these two numbers.
    options.maxRequestBytes = 1 << 20;
    options.maxHeaderBytes = 16 << 10;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    platform::CurlHttpClient http;
    struct Case {
        const char* what;
        std::string id;
        std::string command;
        long status;
    };
    // The first two cases pin the longest identifier accepted, 64 bytes, and the first one
    // refused. The last has a good identifier but a chat command without its fields, so a refusal
    // by the command handling also has to show as status 400.
    const std::vector<Case> cases = {
        {"identifier of 64 bytes", std::string(64, 'x'), ScaNCommand("x"), 200},
        {"identifier of 65 bytes", std::string(65, 'x'), ScaNCommand("x"), 400},
        {"identifier with a line end", "ab\ncd", ScaNCommand("x"), 400},
        {"identifier beyond ASCII", "caf\xc3\xa9", ScaNCommand("x"), 400},
        {"a command refused", kA, "MessaggioChat", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::HttpReply reply = http.Post({server.ServerUrl(),
                                                     {"Content-Type: " + RequestContentType()},
                                                     RequestBody(c.id, c.command),
                                                     {}});
        EXPECT_TRUE(reply.completed) << reply.error;
        EXPECT_EQ(reply.status, c.status);
    }

    RawConnection headers(server.Port());
    std::string head = "POST " + std::string(ScriptPath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // Each padding line takes 55 to 58 bytes, so 2000 of them make about 112 KiB, seven times the
    // header bound, while no single line is long.
    for (int i = 0; i < 2000; ++i) {
        head += "X-Padding-" + std::to_string(i) + ": " + std::string(40, 'p') + "\r\n";
    }
    headers.Send(head + "\r\n");
    EXPECT_EQ(StatusOf(headers.ReceiveUntilClosed(10s)), 431);

    // A chunked body announces no length: one past the bound is refused when it ends,
    // one that goes on is cut off.
    const std::string chunkedHead =
        "POST " + std::string(ScriptPath) +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nTransfer-Encoding: "
        "chunked\r\nContent-Type: " +
        RequestContentType() + "\r\n\r\n";
    // The size line of a chunk is hexadecimal: 10000 stands for 65536 bytes, so each chunk adds 64
    // KiB to the body. Sixteen chunks reach the 1 MiB bound exactly, and the 24 below pass it.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
    RawConnection over(server.Port());
    over.Send(chunkedHead);
    for (int i = 0; i < 24; ++i) {  // 1.5 MiB
        over.Send(chunk);
    }
    over.Send("0\r\n\r\n");
    EXPECT_EQ(StatusOf(over.ReceiveUntilClosed(10s)), 413);
    RawConnection endless(server.Port());
    endless.Send(chunkedHead);
    int sent = 0;
    // The closing zero chunk is never sent, so the server can't wait for the end of the body
    // before it acts. The loop stops at the first Send that fails; 256 successful ones would mean
    // that 16 MiB went through.
    while (sent < 256 && endless.Send(chunk)) {
        ++sent;
    }
    EXPECT_LT(sent, 256) << "16 MiB of chunks were taken";
}

// The load that once held every request: a hundred connections that send half a
// request, or nothing, and stay. They come from five addresses, as many clients would.
TEST(DevServer, NormalRequestIsAnsweredWhileAHundredSlowClientsHangOn) {
    devserver::DevServerOptions options = Quiet();
    // With 120 seconds allowed for reading, no slow client is timed out during the test, so the
    // answer below can't come from places freed by a timeout.
    options.readTimeoutSeconds = 120;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(
            std::make_unique<RawConnection>(server.Port(), "127.0.0." + std::to_string(2 + i % 5)));
        ASSERT_TRUE(slow.back()->Connected());
        if (i % 2 == 0) {
            slow.back()->Send(RequestHead(1000).substr(0, 40));
        }
    }
    Box box(server.ServerUrl(), {}, kA);
    EXPECT_EQ(box.transport->FaiRichiestaSync(ScaNCommand(kA)), "0");
    // All hundred must still be open: the normal request has to be served beside them, not by
    // dropping some of them.
    int open = 0;
    for (const auto& connection : slow) {
        open += connection->ClosedWithin(0ms) ? 0 : 1;
    }
    EXPECT_EQ(open, 100);
}

// Connections from one address that started a request and went silent.
std::vector<std::unique_ptr<RawConnection>> SilentClients(int port, int count) {
    // The caller must keep the returned vector for as long as the connections should stay open,
    // since it owns them.
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port, "127.0.0.9"));
        clients.back()->Send(RequestHead(10).substr(0, 30));
    }
    return clients;
}

TEST(DevServer, ConnectionsPerAddressAreBoundedAndSilentOnesTimedOut) {
    devserver::DevServerOptions options = Quiet();
    options.connectionsPerAddress = 3;
    {
        // Silent clients are not timed out here, so only the bound can close a connection.
        // The serving threads take the four in no set order: any one of them is refused.
        options.readTimeoutSeconds = 120;
        devserver::DevServer server(options);
        ASSERT_TRUE(server.Start());
        const auto clients = SilentClients(server.Port(), 4);
        // Counts the clients that the server has closed, giving each one up to the given time to
        // show it. With 0ms it only looks; with 50ms it also serves as the pause between two looks
        // in the loop below.
        auto closed = [&](std::chrono::milliseconds within) {
            return std::count_if(clients.begin(), clients.end(),
                                 [&](const auto& client) { return client->ClosedWithin(within); });
        };
        for (auto end = std::chrono::steady_clock::now() + 10s;
             closed(0ms) == 0 && std::chrono::steady_clock::now() < end;) {
            closed(50ms);
        }
        Box box(server.ServerUrl(), {}, kA);  // another address is served
        EXPECT_EQ(box.transport->FaiRichiestaSync(ScaNCommand(kA)), "0");
        // Checked again after the other address was served: exactly one of the four is closed, so
        // the three within the bound were kept.
        EXPECT_EQ(closed(0ms), 1);
    }
    // Three clients are within the bound of three, so here only the one-second read timeout can
    // close them.
    options.readTimeoutSeconds = 1;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    for (const auto& silent : SilentClients(server.Port(), 3)) {
        EXPECT_TRUE(silent->ClosedWithin(10s)) << "a silent client was kept";
    }
}

// The program, started as run.sh starts it.
struct Program {
    // Above zero once the child runs. It is killed and reaped in the destructor unless Exit has
    // already collected its status; after that the number may belong to another process and must
    // not be signalled.
    pid_t pid = -1;
    int output = -1;

    explicit Program(const std::vector<std::string>& arguments) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            return;
        }
        // The pointers borrow the caller's strings, which live until the constructor returns.
        // execv needs the null pointer at the end and takes the first argument as the path of the
        // program.
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            // Has the kernel kill the child if its parent dies, so an aborted test run leaves no
            // server behind.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(pipe[1], 1);
            execv(argv[0], argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output that
            // the child inherited from the test process.
            _exit(127);
        }
        // The parent must give up its write end; otherwise the read in Port would never see the
        // end of the output when the program stops without printing a line.
        close(pipe[1]);
        output = pipe[0];
    }
    ~Program() {
        if (pid > 0 && !status) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(output);
    }
    // The port of the "serving" line it prints.
    int Port() const {
        // Blocks until a full line or the end of the output, and consumes what it reads, so it
        // suits one call per program. The number after the last colon is taken: a line ending in
        // ":40123" gives 40123, a line without a colon gives 0.
        std::string line;
        char c = 0;
        while (read(output, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        const auto colon = line.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    // Its exit status once it ended within the limit.
    std::optional<int> Exit(std::chrono::milliseconds limit) {
        // Looks every 10 ms without blocking. A normal end gives the exit code, an end by signal
        // gives 128 plus its number, so SIGKILL shows as 137. An empty result means that the limit
        // passed with the program still running.
        for (auto end = std::chrono::steady_clock::now() + limit;
             !status && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
            int wait = 0;
            if (waitpid(pid, &wait, WNOHANG) == pid) {
                status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
            }
        }
        return status;
    }
    std::optional<int> status;
};

TEST(DevServerProgram, SigtermEndsItAtOnceWhileAClientTricklesItsRequest) {
    Program server({VELMORA_DEVSERVER, "--port", "0"});
    const int port = server.Port();
    ASSERT_GT(port, 0);
    RawConnection trickling(port);
    const std::string head = RequestHead(100);
    trickling.Send(head.substr(0, 20));
    std::atomic<bool> ended{false};
    std::thread trickle([&] {
        // At one byte each 200 ms the rest of the head takes more than ten seconds, well over the
        // three that Exit allows. A server that waits for the request to finish therefore fails
        // the test.
        for (std::size_t i = 20; i < head.size() && !ended; ++i) {
            trickling.Send(head.substr(i, 1));
            std::this_thread::sleep_for(200ms);
        }
    });
    std::this_thread::sleep_for(300ms);
    kill(server.pid, SIGTERM);
    const auto exit = server.Exit(3s);
    // The thread has to be stopped and joined before the ASSERT below, which returns from the test
    // on failure: destroying a thread that is still joinable ends the whole process.
    ended = true;
    trickle.join();
    ASSERT_TRUE(exit.has_value()) << "the server waited for the client";
    EXPECT_EQ(*exit, 0);
}

TEST(DevServerProgram, EmptyOrBrokenNewsIsRefusedAtStart) {
    // The second text ends in 0xE9, which opens a three-byte UTF-8 sequence that never follows.
    // Status 2 is the program's own refusal and can't be confused with the 127 of a failed execv.
    for (const char* news : {"", "caf\xe9"}) {
        Program server({VELMORA_DEVSERVER, "--port", "0", "--news", news});
        EXPECT_EQ(server.Exit(10s), std::optional<int>(2)) << news;
    }
}

}  // namespace
}  // namespace velmora
