/*
 * Checks what the development server answers and what it passes from one box to another. The
 * DevServerState tests call Handle directly with a sender's identifier and a command text, and
 * read the reply text or its kind; the DevServer tests go through real HTTP. Delivery works by
 * polling: a command from one box queues a record for others, and each DammiUltimaCallback takes
 * one record out. A user count comes with the first poll and again after some seconds, so many
 * tests poll once to get it out of the way before they send what they want to observe.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/codec/TextCodec.h"
#include "server/codec/Utf8.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"
#include "server/protocol/RequestBody.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestBox.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevServerState.h"
#include "tools/devserver/Texts.h"

namespace velmora {
namespace {

using namespace protocol;
using namespace std::chrono_literals;
using devserver::Answer;
using devserver::DevServerState;

const std::string kA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kC = "cccccccccccccccccccccccccccccccc";
const std::string kD = "dddddddddddddddddddddddddddddddd";
const std::string kE = "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee";

// Port 0 lets the system choose a free port, so each test reads the address from the server once
// it has started.
devserver::DevServerOptions OnFreePort() {
    devserver::DevServerOptions options;
    options.port = 0;
    options.news = "Hello|--|ignored";
    return options;
}

// Five boxes on a real server: a message of A reaches B's poll, on A's channel, and
// nobody else's: not C on another channel, not D that ignores A, not E switched off.
TEST(DevServer, MessageReachesOnlyTheOtherBoxesOnTheChannelThatAreOnAndDoNotIgnoreTheSender) {
    devserver::DevServer server(OnFreePort());
    ASSERT_TRUE(server.Start());
    Box a(server.ServerUrl(), {}, kA);
    Box b(server.ServerUrl(), {}, kB);
    Box c(server.ServerUrl(), {}, kC);
    Box d(server.ServerUrl(), {}, kD);
    Box e(server.ServerUrl(), {}, kE);
    // A gives its nickname and country before it sends anything, because the record that B
    // receives repeats them.
    a.transport->FaiRichiestaAsync(AggiornaGameCenterCommand(kA, "Anna", "IT"));
    a.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kA));
    b.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kB));
    c.transport->FaiRichiestaAsync(AccesoSonmiraCommand(9, kC));
    d.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kD));
    // A is the second entry of the list, so the server has to look beyond the first one.
    d.transport->FaiRichiestaAsync(ListaIgnoratiCommand(kD, {"someone", kA}));
    e.transport->FaiRichiestaAsync(AccesoSonmiraCommand(7, kE));
    e.transport->FaiRichiestaAsync(SpegneSonmiraCommand(7, kE));
    // The first poll of each box brings the user count; later ones only what is queued.
    for (Box* box : {&a, &b, &c, &d, &e}) {
        box->transport->FaiRichiestaCallBack(
            DammiUltimaCallbackCommand(box->context->DeviceInfo.uuid));
        const auto first = box->Drain();
        ASSERT_EQ(first.size(), 1U);
        EXPECT_EQ(SplitRecord(first[0]).front(), "NumeroUtentiVelmora");
    }

    // Message contents must be Base64 text, whose length is a multiple of four: 30000 letters are
    // 7500 groups of four.
    const std::string movie(30000, 'Q');
    a.transport->FaiRichiestaAsync(ReCVelmoraCommand(7, movie, kA));
    for (Box* box : {&a, &b, &c, &d, &e}) {
        box->transport->FaiRichiestaCallBack(
            DammiUltimaCallbackCommand(box->context->DeviceInfo.uuid));
    }
    // Fields of the record in order: the word, the contents, then nickname, country and identifier
    // of the sender.
    const auto received = b.Drain();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(SplitRecord(received[0]),
              (std::vector<std::string>{"ArrivaVelmora", movie, "Anna", "IT", kA}));
    // A is on the channel itself, yet its own message does not come back to it.
    EXPECT_TRUE(a.Drain().empty());
    EXPECT_TRUE(c.Drain().empty());
    EXPECT_TRUE(d.Drain().empty());
    EXPECT_TRUE(e.Drain().empty());

    // Clearing the list works for later messages only. D then gets exactly one record, the new
    // "AAAA", which shows that the earlier one was dropped for D and not held back.
    d.transport->FaiRichiestaAsync(AzzeraListaIgnoratiCommand(kD));
    a.transport->FaiRichiestaAsync(ReCVelmoraCommand(7, "AAAA", kA));
    d.transport->FaiRichiestaCallBack(DammiUltimaCallbackCommand(kD));
    const auto afterClearing = d.Drain();
    ASSERT_EQ(afterClearing.size(), 1U);
    EXPECT_EQ(SplitRecord(afterClearing[0])[1], "AAAA");
}

// A clock the test moves by hand: a test that asks for records more often than the user
// count comes sees the count only when it moves the clock, however slowly it runs.
struct HandClock {
    // The function handed out keeps a pointer to this object, so the clock must outlive the state
    // that uses it and must not be moved. The tests declare it before the state for that reason.
    DevServerState::Clock::time_point now{};
    DevServerState::Now Function() {
        return [this] { return now; };
    }
};

TEST(DevServerState, CheckServerAnswersTheNewsOnlyToTheProduct) {
    DevServerState state("News of the day");
    // The product name in the command decides: "Velmora" gets the news unchanged, while another
    // name, or a command with no fields at all, gets NO105.
    EXPECT_EQ(state.Handle(kA, CheckServerCommand("Velmora", "1.0", kA)).text, "News of the day");
    EXPECT_EQ(state.Handle(kA, CheckServerCommand("Other", "1.0", kA)).text, "NO105");
    EXPECT_EQ(state.Handle(kA, "--CheckServer").text, "NO105");
}

TEST(DevServerState, PresenceChannelInfoAndScan) {
    DevServerState state("");
    // Nobody is on any channel yet, and a scan that finds no channel answers 0.
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)).text, "0");
    state.Handle(kA, AccesoSonmiraCommand(7, kA));
    state.Handle(kB, AccesoSonmiraCommand(7, kB));
    state.Handle(kC, AccesoSonmiraCommand(9, kC));
    // The last field counts the boxes switched on in that channel, the asking box included: A and
    // B make 2.
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(7, kA)).text, "F|R77R|2");
    // C sits alone on channel 9 and is pointed to 7, where A and B are.
    EXPECT_EQ(state.Handle(kC, ScaNCommand(kC)).text, "7");
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)).text, "9");  // its own channel does not count

    // This command moves the box as well as asking: C leaves 9 for 7, which raises 7 to three
    // boxes.
    EXPECT_EQ(state.Handle(kC, AggiornaInfoCanaleCommand(7, kC)).text, "F|R77R|3");
    // DammiInfoCanale only asks. Had it moved A to channel 9, the scan after it would answer 7 in
    // place of 0, since A's own channel is left out.
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(9, kA)).text, "F|R77R|0");
    EXPECT_EQ(state.Handle(kA, ScaNCommand(kA)).text, "0");

    // Both ways of leaving take a box out of the count: B switches off, C says that it exits, and
    // A remains alone.
    state.Handle(kB, SpegneSonmiraCommand(7, kB));
    state.Handle(kC, ExitOnlineNowCommand(kC));
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(7, kA)).text, "F|R77R|1");

    // 0 and 100 lie just outside the accepted channels. The commands are built with CommandText
    // because texts such as "7x" can't be passed as a channel number.
    for (const char* bad : {"0", "100", "7x", "", "-3"}) {
        EXPECT_EQ(state.Handle(kA, CommandText("DammiInfoCanale", {bad, kA})).text, "NOCallback");
    }
}

TEST(DevServerState, UserCountAndPinsAtMostEveryFewSeconds) {
    HandClock clock;
    DevServerState state("", {}, nullptr, clock.Function());
    state.Handle(kA, AccesoSonmiraCommand(3, kA));
    // The name holds quotes, which have to be escaped in the list of pins, and a field separator,
    // which has to vanish or it would split the record.
    state.Handle(kA, AggiornaGameCenterCommand(kA, "Al \"the\" |R77R|best", "IT"));
    state.Handle(kA, AggiornaCoordCommand(45.5, 9.25, kA));
    state.Handle(kB, AccesoSonmiraCommand(4, kB));
    state.Handle(kB, AggiornaCoordCommand(1, 2, kB));
    // "nan" and "inf" are texts that common number parsers accept, so they need a refusal of their
    // own. A refused command leaves B's earlier 1 and 2 in place, as the pins below show.
    for (const char* refused : {"north", "nan", "-inf", "inf"}) {
        EXPECT_EQ(state.Handle(kB, CommandText("AggiornaCoord", {refused, "2", kB})).kind,
                  Answer::Kind::Refused)
            << refused;
    }
    state.Handle(kC, AggiornaCoordCommand(1, 2, kC));  // known, switched off

    // The count is 2, for A and B on different channels, but there are three pins: C gave
    // coordinates without being switched on. Each pin holds the nickname, empty if none was given,
    // then the second coordinate of the command before the first, with six decimals.
    EXPECT_EQ(state.Handle(kA, DammiUltimaCallbackCommand(kA)).text,
              "NumeroUtentiVelmora|R77R|2|R77R|[[\"Al \\\"the\\\" best\",\"9.250000\","
              "\"45.500000\"],[\"\",\"2.000000\",\"1.000000\"],[\"\",\"2.000000\","
              "\"1.000000\"]]");
    EXPECT_EQ(state.Handle(kA, DammiUltimaCallbackCommand(kA)).text, "NOCallback");
    // Four seconds after the last count there is still none; one more second makes five and brings
    // it.
    clock.now += std::chrono::seconds(4);
    EXPECT_EQ(state.Handle(kA, DammiUltimaCallbackCommand(kA)).text, "NOCallback");
    clock.now += std::chrono::seconds(1);
    EXPECT_EQ(SplitRecord(state.Handle(kA, DammiUltimaCallbackCommand(kA)).text).front(),
              "NumeroUtentiVelmora");
}

TEST(DevServerState, ChatKeepsTheLastLinesEscaped) {
    devserver::StateLimits limits;
    // With room for two lines, the third message pushes out "first". No box is switched on here,
    // since chat does not depend on presence.
    limits.chatLines = 2;
    DevServerState state("", limits);
    state.Handle(kA, MessaggioChatCommand("first", "Anna"));
    state.Handle(kA, MessaggioChatCommand("<script>x</script> & \"y\"", "Anna"));
    // Names and messages both go into HTML, so markup characters in either must come out as
    // entities: the name B<b> becomes B&lt;b&gt;.
    const std::string lines =
        "<p style=\"margin:0 0 2px 0;color:#f0f0f0\"><b style=\"color:#ffc840\">Anna</b>: "
        "&lt;script&gt;x&lt;/script&gt; &amp; &quot;y&quot;</p>"
        "<p style=\"margin:0 0 2px 0;color:#f0f0f0\"><b style=\"color:#ffc840\">B&lt;b&gt;</b>: "
        "third</p>";
    // The answer to a chat message is the bare text of all kept lines, while DammiLineeChat wraps
    // the same text in a record with its word in front.
    EXPECT_EQ(state.Handle(kB, MessaggioChatCommand("third", "B<b>")).text, lines);
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiLineeChatCommand()).text),
              (std::vector<std::string>{"AggiornamentoLineeChat", lines}));
}

TEST(DevServerState, QueuesAndDevicesAreBounded) {
    devserver::StateLimits limits;
    limits.recordsPerDevice = 2;
    limits.devices = 3;
    // The clock is never moved, so after the first poll no further user count can come between the
    // records checked here.
    HandClock clock;
    DevServerState state("", limits, nullptr, clock.Function());
    for (const std::string& id : {kA, kB, kC}) {
        state.Handle(id, AccesoSonmiraCommand(5, id));
        state.Handle(id, DammiUltimaCallbackCommand(id));  // the user count, once
    }
    // One device too many: not kept, and told so.
    EXPECT_EQ(state.Handle(kD, AccesoSonmiraCommand(5, kD)).kind, Answer::Kind::Full);
    // The refused device must not be counted either: the channel still has three.
    EXPECT_EQ(state.Handle(kA, DammiInfoCanaleCommand(5, kA)).text, "F|R77R|3");

    // Three messages for queues of two: B must find m2AA and m3AA, in the order they were sent.
    for (const std::string movie : {"m1AA", "m2AA", "m3AA"}) {
        state.Handle(kA, ReCVelmoraCommand(5, movie, kA));
    }
    // The oldest record made room for the newest.
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiUltimaCallbackCommand(kB)).text)[1], "m2AA");
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiUltimaCallbackCommand(kB)).text)[1], "m3AA");
    EXPECT_EQ(state.Handle(kB, DammiUltimaCallbackCommand(kB)).text, "NOCallback");
    // Switching off drops what waits.
    state.Handle(kC, SpegneSonmiraCommand(5, kC));
    // C had the same two records waiting as B, and an empty answer shows that both are gone.
    EXPECT_EQ(state.Handle(kC, DammiUltimaCallbackCommand(kC)).text, "NOCallback");
}

TEST(DevServerState, OnlyAPresentBoxIsRegisteredAndOneNotHeardFromIsForgotten) {
    devserver::StateLimits limits;
    limits.devices = 2;
    limits.forgetAfter = std::chrono::seconds(600);
    HandClock clock;
    std::vector<std::string> log;
    DevServerState state(
        "", limits, [&log](std::string_view line) { log.emplace_back(line); }, clock.Function());
    // Junk, queries, chat and messages from unknown identifiers take no place in the table.
    for (int i = 0; i < 300; ++i) {
        const std::string id = "junk" + std::to_string(i);
        EXPECT_EQ(state.Handle(id, "NoSuchWord|H44V|x").kind, Answer::Kind::Refused);
        state.Handle(id, ScaNCommand(id));
        state.Handle(id, DammiInfoCanaleCommand(3, id));
        state.Handle(id, SpegneSonmiraCommand(3, id));
        state.Handle(id, ReCVelmoraCommand(3, "AAAA", id));
    }
    EXPECT_EQ(state.Handle(kA, AccesoSonmiraCommand(3, kA)).kind, Answer::Kind::Reply);
    // A poll alone is enough to register B; it needs no channel first.
    EXPECT_EQ(state.Handle(kB, DammiUltimaCallbackCommand(kB)).kind, Answer::Kind::Reply);
    EXPECT_EQ(state.Handle(kC, AccesoSonmiraCommand(3, kC)).kind, Answer::Kind::Full);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("device table full"), std::string::npos) << log.back();

    // B keeps polling; A falls silent with a message waiting and is forgotten.
    state.Handle(kB, AccesoSonmiraCommand(3, kB));
    // The message waits for A, the only other box on channel 3. A's last sign of life is at time
    // 0, and having a record queued for it does not count as one.
    state.Handle(kB, ReCVelmoraCommand(3, "QUJD", kB));
    clock.now += std::chrono::seconds(599);
    // B's poll at 599 seconds renews its own time, so at 600 only A has been silent for the full
    // limit. A is still counted at 599 and gone at exactly 600.
    state.Handle(kB, DammiUltimaCallbackCommand(kB));
    EXPECT_EQ(state.Handle(kB, DammiInfoCanaleCommand(3, kB)).text, "F|R77R|2");
    clock.now += std::chrono::seconds(1);
    EXPECT_EQ(state.Handle(kB, DammiInfoCanaleCommand(3, kB)).text, "F|R77R|1");
    EXPECT_NE(log.back().find("forgot " + kA), std::string::npos) << log.back();
    // The place that A held is free again, so C, answered Full before, now gets in.
    EXPECT_EQ(state.Handle(kC, AccesoSonmiraCommand(3, kC)).kind, Answer::Kind::Reply);
}

TEST(DevServerState, TextsAreKeptAsUtf8WithoutSeparatorsAndCutAtACharacter) {
    struct Case {
        std::string in;
        std::size_t limit;
        std::string out;
    };
    // A character that crosses the limit is dropped whole: 255 + 2 bytes exceed 256, 254 + 2 fit
    // exactly, and of two three-byte stars only one fits in 5. Each invalid byte becomes a
    // replacement character of its own. Separators are removed until none is left: taking |R77R|
    // out of "Al|R7|R77R|7R|IT" joins the rest into "Al|R77R|IT", so a second pass is needed to
    // reach "AlIT".
    const std::vector<Case> cases = {
        {std::string(255, 'a') + "\xc3\xa8", 256, std::string(255, 'a')},
        {std::string(254, 'a') + "\xc3\xa8", 256, std::string(254, 'a') + "\xc3\xa8"},
        {"\xe2\x98\x85\xe2\x98\x85", 5, "\xe2\x98\x85"},
        {"bad \xff\xc3 end", 256, "bad \xef\xbf\xbd\xef\xbf\xbd end"},
        {"Al|R7|R77R|7R|IT", 256, "AlIT"},
        {"|H4|--|4V|x|R77|H44V|R|", 256, "x"},
        {"|R77R|", 256, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string clean = devserver::CleanText(c.in, c.limit);
        EXPECT_EQ(clean, c.out);
        EXPECT_TRUE(IsValidUtf8(clean));
    }
    // The text must be whole groups of four, with at most two padding signs and those only at the
    // end. Empty text, spaces and a trailing line break are refused.
    for (const char* base64 : {"AAAA", "QUJD", "QUI=", "QQ==", "a+/9"}) {
        EXPECT_TRUE(devserver::IsBase64Text(base64)) << base64;
    }
    for (const char* other : {"", "AAA", "A===", "QQ=A", "AAAA|R77R|x", "AA AA", "QUJD\n"}) {
        EXPECT_FALSE(devserver::IsBase64Text(other)) << other;
    }
    EXPECT_TRUE(devserver::IsDeviceIdentifier(kA));
    EXPECT_TRUE(devserver::IsDeviceIdentifier(""));  // a box that has no hardware address
    EXPECT_TRUE(devserver::IsDeviceIdentifier(std::string(64, 'x')));
    // One byte too long, a control character, a letter beyond ASCII and a field separator: each
    // fails for a different reason.
    for (const std::string& other : {std::string(65, 'x'), std::string("a\tb"),
                                     std::string("\xc3\xa9"), std::string("a|R77R|b")}) {
        EXPECT_FALSE(devserver::IsDeviceIdentifier(other)) << other;
    }
}

TEST(DevServerState, ForgedRecordsAndEmptyChatLinesAreRefused) {
    HandClock clock;
    DevServerState state("", {}, nullptr, clock.Function());
    state.Handle(kA, AccesoSonmiraCommand(4, kA));
    state.Handle(kB, AccesoSonmiraCommand(4, kB));
    state.Handle(kB, DammiUltimaCallbackCommand(kB));  // the user count
    // Each separator in this nickname is wrapped inside another, so removing them only once would
    // leave "Eve", "US" and C's identifier as three fields of the record. Cleaned fully, they run
    // together into one.
    state.Handle(kA, AggiornaGameCenterCommand(kA, "Eve|R7|R77R|7R|US|R7|R77R|7R|" + kC, "IT"));
    // Contents with separators would add fields that pass for a sender's details, so the whole
    // message is refused and B's queue stays empty.
    EXPECT_EQ(state.Handle(kA, ReCVelmoraCommand(4, "QUJD|R77R|Bob|R77R|US|R77R|" + kC, kA)).kind,
              Answer::Kind::Refused);
    EXPECT_EQ(state.Handle(kB, DammiUltimaCallbackCommand(kB)).text, "NOCallback");
    // A proper message still arrives and has exactly five fields, with A's real identifier in the
    // last one.
    state.Handle(kA, ReCVelmoraCommand(4, "QUJD", kA));
    EXPECT_EQ(SplitRecord(state.Handle(kB, DammiUltimaCallbackCommand(kB)).text),
              (std::vector<std::string>{"ArrivaVelmora", "QUJD", "EveUS" + kC, "IT", kA}));

    EXPECT_EQ(state.Handle(kA, "MessaggioChat").kind, Answer::Kind::Refused);
    EXPECT_EQ(state.Handle(kA, MessaggioChatCommand("", "Anna")).kind, Answer::Kind::Refused);
    // This text is not empty as sent, but nothing remains once the separator is taken out, so
    // emptiness has to be judged after cleaning.
    EXPECT_EQ(state.Handle(kA, MessaggioChatCommand("|R77R|", "Anna")).kind, Answer::Kind::Refused);
    EXPECT_EQ(SplitRecord(state.Handle(kA, DammiLineeChatCommand()).text),
              (std::vector<std::string>{"AggiornamentoLineeChat", ""}));
}

// One shared copy of a message waits for all its recipients and counts once.
TEST(DevServerState, QueuedMemoryCountsEachStoredCopyOnce) {
    devserver::StateLimits limits;
    // 2 MiB is 2097152 bytes: one message of 1500000 fits, two of them do not. Counted once for
    // each of its 199 recipients, the first message would need about 298 million bytes and be
    // turned away.
    limits.queuedBytes = std::size_t{2} << 20;
    std::vector<std::string> log;
    HandClock clock;
    DevServerState state(
        "", limits, [&log](std::string_view line) { log.emplace_back(line); }, clock.Function());
    std::vector<std::string> boxes;
    for (int i = 0; i < 200; ++i) {
        boxes.push_back("box" + std::to_string(i));
        state.Handle(boxes.back(), AccesoSonmiraCommand(6, boxes.back()));
        // Takes the user count, so that the next poll of each box returns the message.
        state.Handle(boxes.back(), DammiUltimaCallbackCommand(boxes.back()));
    }
    const std::string movie(1500000, 'Q');
    state.Handle(boxes[0], ReCVelmoraCommand(6, movie, boxes[0]));
    int reached = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const auto record =
            SplitRecord(state.Handle(boxes[i], DammiUltimaCallbackCommand(boxes[i])).text);
        // Five fields and equal contents prove that the box got the whole message and not a count
        // or NOCallback.
        reached += record.size() == 5 && record[1] == movie ? 1 : 0;
    }
    EXPECT_EQ(reached, 199);
    EXPECT_TRUE(log.empty());

    // With every copy taken the memory is free again; a second message finds room, a
    // third while it waits does not, and that is logged.
    state.Handle(boxes[0], ReCVelmoraCommand(6, movie, boxes[0]));
    // The message from the first box still waits for 199 boxes, so its 1500000 bytes are in use
    // and this one is dropped. The third box then finds a single record, whose last field names
    // the first box as sender.
    state.Handle(boxes[1], ReCVelmoraCommand(6, movie, boxes[1]));
    EXPECT_EQ(SplitRecord(state.Handle(boxes[2], DammiUltimaCallbackCommand(boxes[2])).text)[4],
              boxes[0]);
    EXPECT_EQ(state.Handle(boxes[2], DammiUltimaCallbackCommand(boxes[2])).text, "NOCallback");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("no room"), std::string::npos) << log.back();
}

TEST(DevServer, MalformedRequestsGetAnEmptyBadRequest) {
    devserver::DevServerOptions options = OnFreePort();
    // The bound of 4096 bytes lets the small bodies through to the parser, so that only the one of
    // 8192 is refused for its size, with 413.
    options.maxRequestBytes = 4096;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());
    const std::string multipart = RequestContentType();
    const std::string good = RequestBody(kA, ScaNCommand(kA));
    // The search starts at offset 10 to pass the delimiter that opens the body. It finds the one
    // before the second field, cuts there and closes the body properly, so the missing field is
    // the only thing wrong.
    std::string withoutCommand =
        good.substr(0, good.find("\r\n--", 10)) + "\r\n--" + std::string(Boundary) + "--\r\n";
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        long status;
    };
    // The well formed case goes through the same path as the others and shows that the refusals
    // come from the bodies and not from the setup.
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
    testing::TempDir bundle;
    devserver::DevServerOptions options = OnFreePort();
    options.bundleDir = bundle.Path().string();
    devserver::DevServer server(options);
    ASSERT_TRUE(server.Start());

    const std::string agreement = Get(server.Port(), "/EuLeS/velmora_eula.html");
    EXPECT_EQ(StatusOf(agreement), 200);
    EXPECT_NE(BodyOf(agreement).find("<html>"), std::string::npos);
    EXPECT_EQ(StatusOf(Get(server.Port(), "/report-abuse")), 200);
    EXPECT_EQ(StatusOf(Get(server.Port(), "/elsewhere")), 404);

    // The picture is looked up at each request: the same address answers 404 without the file, 404
    // with a directory of that name, and 200 once the file exists, all without restarting the
    // server.
    EXPECT_EQ(StatusOf(Get(server.Port(), "/AppImg/velmora_256.png")), 404);
    std::filesystem::create_directory(bundle / "velmora_256.png");  // not a file: no crash
    EXPECT_EQ(StatusOf(Get(server.Port(), "/AppImg/velmora_256.png")), 404);
    std::filesystem::remove(bundle / "velmora_256.png");
    // The length is given because the 17 bytes take in the zero byte that ends the literal. With
    // it and the line breaks inside, the comparison below fails if the body is cut at a zero or
    // converted as text.
    const std::string png("\x89PNG\r\n\x1a\n-picture", 17);
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is requested.
    std::ofstream(bundle / "velmora_256.png", std::ios::binary) << png;
    const std::string picture = Get(server.Port(), "/AppImg/velmora_256.png");
    EXPECT_EQ(StatusOf(picture), 200);
    EXPECT_EQ(BodyOf(picture), png);
    EXPECT_NE(picture.find("Content-Type: image/png"), std::string::npos);
}

}  // namespace
}  // namespace velmora
