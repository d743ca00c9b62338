/*
 * Follows the ignore list through the places that must agree: the entries in the app context, the
 * file on disk, the table on screen and the commands a recording server receives. Most tests
 * change the list as a user would, by answering the alert or touching a row, and then compare
 * those places. The file tests write chosen bytes or objects at the list's path and have the
 * controller read them. The last test adds a second client to show the effect on delivery. Each
 * box starts with its own server, whose address the settings need before the shell is launched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "community/ignore/IgnoreList.h"
#include "community/ignore/IgnoreTable.h"
#include "core/ViewTags.h"
#include "platform/device/DateFormatter.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/TableView.h"
#include "server/protocol/Commands.h"
#include "tests/community/RecordingStandIn.h"
#include "tests/support/Drag.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/IgnoreListFileBytes.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/TestBox.h"

namespace velmora {
namespace {

using platform::IndexPath;
using platform::Point;
using platform::Rect;

const std::string kUuid = "0123456789abcdef0123456789abcdef";
const std::string kBob = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kCarla = "cccccccccccccccccccccccccccccccc";
const std::string kDario = "dddddddddddddddddddddddddddddddd";

// Takes views with their own length, so a std::string holding a zero byte is copied whole, while a
// plain literal ends before its first zero.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::string_view> parts) {
    std::vector<std::uint8_t> bytes;
    for (std::string_view part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Lowest byte first, as the file's leading count is laid out: 5 gives 05 00 00 00. The cast to
// unsigned makes the shifts well defined for negative numbers too, so -2 gives FE FF FF FF.
std::vector<std::uint8_t> Count(int n) {
    auto bits = static_cast<std::uint32_t>(n);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// The first argument is a copy that grows and is returned, so neither caller's vector changes.
std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A windowless box with the real controller, views, files and HTTP client, talking to
// the stand-in server; a phone when given a phone's model name.
class IgnoreBox {
  public:
    explicit IgnoreBox(const std::string& model = "Linux Desktop")
        : harness({}, SettingsFor(server.Url(), model)) {
        harness.Launch();
        context.DeviceInfo.uuid = kUuid;
        context.DeviceInfo.model = model;
        context.AppState.screenLong = model == "iPhone" ? 568 : 1024;
        context.AppState.channel = 5;
        context.AppState.talkerId = kBob;
        context.AppState.talkerName = "Bob";
    }

    static Settings SettingsFor(const std::string& url, const std::string& model) {
        Settings settings;
        settings.serverUrl = url;
        settings.deviceModel = model;
        settings.bundleDir = VELMORA_BUNDLE_DIR;
        settings.screenClass = model == "iPhone" ? 568 : 1024;
        return settings;
    }

    std::string FilePath() const { return harness.engine->WriteDir() + "/vlm_ign.hlv"; }
    std::vector<std::uint8_t> FileBytes() const { return testing::ReadBytes(FilePath()); }
    // Compared before and after an action, it shows whether another file has taken the old one's
    // place, which equal bytes could not show; 0 stands for no file.
    ino_t FileInode() const { return testing::InodeOf(FilePath()); }

    // Goes through the question and its answer, so each call also has the file and server effects
    // of a real YES. The controller takes the user from the talker fields, which therefore have to
    // be set first. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Ignore(const std::string& id, const std::string& name) {
        context.AppState.talkerId = id;
        context.AppState.talkerName = name;
        controller.DomandaIgnora();
        ASSERT_TRUE(harness.AnswerAlert("YES"));
    }

    platform::TableView& ShowTable() {
        controller.MostraListaIgnora();
        auto* table = dynamic_cast<platform::TableView*>(views.ViewWithTag(IgnoreTableTag));
        EXPECT_NE(table, nullptr);
        return *table;
    }
    testing::RecordingCanvas Paint() {
        testing::RecordingCanvas canvas;
        views.Paint(canvas);
        return canvas;
    }
    // Row rectangles are relative to the table, while touches are in the coordinates of the whole
    // view tree, hence the added frame origin. A row that does not exist has no rectangle, and
    // value() then throws.
    Point CentreOfRow(platform::TableView& table, int row) {
        Rect r = table.RectForRowAtIndexPath({0, row}).value();
        return {table.frame.x + r.x + r.width / 2, table.frame.y + r.y + r.height / 2};
    }
    // With equal points this is a tap.
    void Touch(Point from, Point to) { testing::Drag(views, from, to); }

    // The order of these members matters: they are initialised as declared, the harness takes its
    // settings from server.Url(), and the references below are bound to parts of the harness. On
    // destruction the harness goes first, while the server is still there.
    testing::RecordingStandIn server;
    testing::ShellHarness harness;
    AppContext& context = harness.context;
    UntitledViewController& controller = harness.shell.viewController;
    platform::ViewTree& views = harness.shell.views;
};

TEST(IgnoreList, TheQuestionNamesTheTalkerAndYesAddsHimOnceWhileNoChangesNothing) {
    IgnoreBox box;
    // The name holds a two-byte UTF-8 letter, so the alert, the entry and the file are all checked
    // for passing bytes through unchanged.
    box.context.AppState.talkerName = "Bj\xC3\xB6rn";
    box.controller.DomandaIgnora();
    platform::AlertView* alert = box.views.TopAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag, 18000);
    EXPECT_EQ(alert->Title(), "Velmora");
    EXPECT_EQ(alert->Message(), "ARE YOU SURE TO IGNORE:\nBj\xC3\xB6rn");
    EXPECT_EQ(alert->Buttons(), (std::vector<std::string>{"NO", "YES"}));

    ASSERT_TRUE(box.harness.AnswerAlert("NO"));
    EXPECT_TRUE(box.context.IgnoreList.empty());
    EXPECT_EQ(box.FileInode(), 0u) << "no file is written";
    EXPECT_TRUE(box.server.Commands().empty());

    // The stored date goes down to the minute only. The clock is read on both sides of the answer
    // because the minute may change between them, and either text is then right.
    const auto before = std::chrono::system_clock::now();
    box.controller.DomandaIgnora();
    ASSERT_TRUE(box.harness.AnswerAlert("YES"));
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(box.views.TopAlert(), nullptr) << "the question is done with";
    ASSERT_EQ(box.context.IgnoreList.size(), 1u);
    const IgnoredUser& user = box.context.IgnoreList[0];
    EXPECT_EQ(user.userId, kBob);
    EXPECT_EQ(user.name, "Bj\xC3\xB6rn");
    EXPECT_TRUE(user.date == platform::FormatLocalDate(before, "dd-MM-yyyy HH:mm") ||
                user.date == platform::FormatLocalDate(after, "dd-MM-yyyy HH:mm"))
        << user.date;
    EXPECT_EQ(box.FileBytes(),
              testing::IgnoreListFileBytes({kBob + "|--|Bj\xC3\xB6rn|--|" + user.date}));
    // The server gets the own id and the ignored id, but neither name nor date; those stay in the
    // file.
    EXPECT_EQ(box.server.Commands(),
              std::vector<std::string>{"ListaIgnorati|H44V|" + kUuid + "|H44V|" + kBob});

    const ino_t written = box.FileInode();
    // The id is still Bob's and only the name differs, so this shows that duplicates are found by
    // id. The first entry stays as it is.
    box.context.AppState.talkerName = "Bob again";
    box.controller.DomandaIgnora();
    ASSERT_TRUE(box.harness.AnswerAlert("YES"));
    EXPECT_EQ(box.context.IgnoreList.size(), 1u);
    EXPECT_EQ(box.FileInode(), written) << "the second answer writes no file";
    EXPECT_EQ(box.server.Commands().size(), 1u) << "and sends nothing";

    // This alert is answered through the same controller while the talker is still set. Its answer
    // must not be taken for a YES to the ignore question.
    box.controller.showAlertWithEdit("Enter a password...");
    ASSERT_TRUE(box.harness.AnswerAlert("OK!"));
    EXPECT_EQ(box.server.Commands().size(), 1u) << "the password prompt's answer is left alone";
}

TEST(IgnoreList, TwoEntriesAreSentJoinedAndDeletingBothRowsSendsTheEmptyList) {
    IgnoreBox box;
    box.Ignore(kBob, "Bob");
    box.Ignore(kCarla, "Carla");
    // Ids are joined with |--| in the order they were added, with no separator after the last.
    EXPECT_EQ(box.server.Commands().back(),
              "ListaIgnorati|H44V|" + kUuid + "|H44V|" + kBob + "|--|" + kCarla);

    // A drag to the left on Bob's row, then its Delete button.
    platform::TableView& table = box.ShowTable();
    // The table reads its time through this reference, so the test moves an animation on by adding
    // to now instead of waiting.
    auto now = std::chrono::steady_clock::now();
    table.clock = [&now] { return now; };
    box.Paint();
    Point bob = box.CentreOfRow(table, 0);
    box.Touch(bob, {bob.x - 100, bob.y});
    // The button has a rectangle only once the drag has brought it out, and it is relative to the
    // table, so it is moved by the frame origin before the touch.
    Rect button = table.DeleteButtonRect().value().Offset(table.frame.x, table.frame.y);
    Point onButton{button.x + button.width / 2, button.y + button.height / 2};
    box.Touch(onButton, onButton);
    ASSERT_EQ(box.context.IgnoreList.size(), 1u);
    EXPECT_EQ(box.context.IgnoreList[0].userId, kCarla);
    EXPECT_EQ(box.server.Commands().back(), "ListaIgnorati|H44V|" + kUuid + "|H44V|" + kCarla);

    // Carla's row selected, then the Delete key.
    now += platform::TableView::kFadeDuration;
    Point carla = box.CentreOfRow(table, 0);
    box.Touch(carla, carla);
    EXPECT_EQ(table.IndexPathForSelectedRow(), (IndexPath{0, 0}));
    box.views.PressKey(platform::EditKey::Delete);
    EXPECT_TRUE(box.context.IgnoreList.empty());
    EXPECT_EQ(table.NumberOfRowsInSection(0), 0);
    // An empty list has a command of its own, with no list field, instead of the usual command
    // with nothing after the last separator.
    EXPECT_EQ(box.server.Commands().back(), "AzzeraListaIgnorati|H44V|" + kUuid);
    // The file stays in place with a count of zero; it is not removed.
    EXPECT_EQ(box.FileBytes(), testing::IgnoreListFileBytes({}));
}

TEST(IgnoreList, AfterDeletingTheFirstOfThreeRowsEachRowShowsTheEntryNowAtItsPlace) {
    IgnoreBox box("iPhone");
    box.Ignore(kBob, "Bob");
    box.Ignore(kCarla, "Carla");
    box.Ignore(kDario, "Dario");
    platform::TableView& table = box.ShowTable();
    auto now = std::chrono::steady_clock::now();
    table.clock = [&now] { return now; };
    box.Paint();

    // Calls the controller's method directly, since the gesture is not the subject here. The list
    // goes from Bob, Carla, Dario to Carla, Dario, so row 0 must now be Carla and row 1 Dario.
    box.controller.tableViewCommitEditingStyleForRowAtIndexPath(
        table, platform::TableViewCellEditingStyle::Delete, {0, 0});
    now += platform::TableView::kFadeDuration;
    Point top = box.CentreOfRow(table, 0);
    // A vertical drag of 60 comes before the painting, so the rows have to show the right entries
    // after being moved as well as after the deletion.
    box.Touch(top, {top.x, top.y - 60});
    auto canvas = box.Paint();
    EXPECT_FALSE(canvas.ShowsText("Bob"));
    ASSERT_TRUE(canvas.ShowsText("Carla"));
    ASSERT_TRUE(canvas.ShowsText("Dario"));
    // 40 is the row height on the phone: the two names stand exactly one row apart, with no gap
    // left by the deleted one.
    EXPECT_EQ(canvas.FindText("Carla")->box.y + 40, canvas.FindText("Dario")->box.y);
    EXPECT_EQ(box.controller.tableViewCellForRowAtIndexPath(table, {0, 1}).textLabel.text, "Dario");
    EXPECT_EQ(box.server.Commands().back(),
              "ListaIgnorati|H44V|" + kUuid + "|H44V|" + kCarla + "|--|" + kDario);
}

TEST(IgnoreList, TheTableAndItsBarTakeTheSizesOfTheDeviceClass) {
    struct Case {
        const char* model;
        Rect table;
        float rowHeight;
        float titleSize;
        float subtitleSize;
        float imageSide;  // 96 pixels scaled
    };
    // The table starts right under the bar of height 32 and takes the rest of the height: 32 + 288
    // = 320 on the phone and 32 + 736 = 768 on the desktop. The picture sides come to 38.4 and 72.
    for (const Case& c : {Case{"iPhone", {0, 32, 568, 288}, 40, 12, 8, 96 * 0.4f},
                          Case{"Linux Desktop", {0, 32, 1024, 736}, 60, 24, 14, 96 * 0.75f}}) {
        SCOPED_TRACE(c.model);
        IgnoreBox box(c.model);
        // Put straight into the context, so the date is fixed and the subtitle can be compared as
        // a whole text.
        box.context.IgnoreList.push_back({kBob, "Bob", "05-04-2013 07:08"});
        platform::TableView& table = box.ShowTable();
        EXPECT_EQ(table.Style(), platform::TableViewStyle::Grouped);
        EXPECT_EQ(table.frame.x, c.table.x);
        EXPECT_EQ(table.frame.y, c.table.y);
        EXPECT_EQ(table.frame.width, c.table.width);
        EXPECT_EQ(table.frame.height, c.table.height);
        auto* bar = dynamic_cast<platform::NavigationBar*>(box.views.ViewWithTag(IgnoreBarTag));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->frame.width, c.table.width);
        EXPECT_EQ(bar->frame.height, 32);
        EXPECT_EQ(bar->barStyle, platform::BarStyle::Black);
        EXPECT_EQ(bar->tintColour.r, 153);
        EXPECT_EQ(bar->tintColour.g + bar->tintColour.b, 0);
        EXPECT_GT(box.views.MainView().Subviews().size(), 1u);
        EXPECT_EQ(box.views.MainView().Subviews().back().get(), bar) << "the bar lies on top";

        EXPECT_EQ(table.RectForRowAtIndexPath({0, 0})->height, c.rowHeight);
        auto canvas = box.Paint();
        ASSERT_TRUE(canvas.ShowsText("Bob"));
        EXPECT_EQ(canvas.FindText("Bob")->fontSize, c.titleSize);
        auto* subtitle =
            canvas.FindText("You added this user to ignore list in : 05-04-2013 07:08");
        ASSERT_NE(subtitle, nullptr);
        EXPECT_EQ(subtitle->fontSize, c.subtitleSize);
        EXPECT_EQ(subtitle->colour.r, 85) << "dark grey";
        ASSERT_EQ(canvas.pictures.size(), 1u) << "the row picture from the bundle";
        EXPECT_FLOAT_EQ(canvas.pictures[0].rect.width, c.imageSide);
        EXPECT_TRUE(canvas.ShowsText("IGNORED USER LIST"));

        // "Done" closes both.
        std::optional<Rect> done = bar->RightButtonRect();
        ASSERT_TRUE(done.has_value());
        EXPECT_TRUE(canvas.ShowsText("Done"));
        Point onDone{done->x + done->width / 2, done->y + done->height / 2};
        box.Touch(onDone, onDone);
        EXPECT_EQ(box.views.ViewWithTag(IgnoreTableTag), nullptr);
        EXPECT_EQ(box.views.ViewWithTag(IgnoreBarTag), nullptr);
    }
}

TEST(IgnoreListFile, AMissingFileIsCreatedWithACountOfZero) {
    IgnoreBox box;
    box.controller.IgnoreListFile("Leggi");
    EXPECT_TRUE(box.context.IgnoreList.empty());
    EXPECT_EQ(box.FileBytes(), testing::IgnoreListFileBytes({}));
    box.controller.IgnoreListFile("leggi");
    box.controller.IgnoreListFile("Salva");
    // Reading and saving alone stay local; in these tests the server hears of the list through an
    // answer, a deletion or SendIgnoreList.
    EXPECT_TRUE(box.server.Commands().empty());
}

TEST(IgnoreListFile, ANameHoldingTheSeparatorIsWrittenUnchangedAndReadBackCutAtIt) {
    IgnoreBox box;
    // Written out, the record has four pieces: u1, Al, Bo and the date. The reader takes the first
    // three as id, name and date, so Bo lands in the date and the real date is dropped.
    box.context.IgnoreList = {{"u1", "Al|--|Bo", "01-02-2013 10:11"}};
    // Writes the file as well as sending, so no separate save is needed before the bytes are
    // compared.
    box.controller.SendIgnoreList();
    EXPECT_EQ(box.FileBytes(),
              testing::IgnoreListFileBytes({"u1|--|Al|--|Bo|--|01-02-2013 10:11"}));

    // The next start.
    box.context.IgnoreList.clear();
    box.controller.IgnoreListFile("Leggi");
    ASSERT_EQ(box.context.IgnoreList.size(), 1u);
    EXPECT_EQ(box.context.IgnoreList[0].userId, "u1");
    EXPECT_EQ(box.context.IgnoreList[0].name, "Al");
    EXPECT_EQ(box.context.IgnoreList[0].date, "Bo");
}

TEST(IgnoreListFile, DamagedFilesAreReadAsFarAsTheyGoWithoutHarm) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::vector<std::string>> entries;
    };
    // Built by length because a literal "\0" turned into a string_view would be empty, and the
    // records would then run together.
    const std::string nul(1, 0);
    // The reader stops at the count or at the end of the bytes, whichever comes first: a count of
    // 5 with two records gives two entries. Missing pieces become empty strings, so "b" gives b
    // with no name or date, and an empty record still counts as an entry. A negative count, or
    // fewer than the four count bytes, gives no entries.
    const std::vector<Case> cases{
        {"a count beyond the records",
         Join(Count(5), Bytes({"a|--|A|--|d1", nul, "b|--|B|--|d2", nul})),
         {{"a", "A", "d1"}, {"b", "B", "d2"}}},
        {"the largest count",
         Join(Count(0x7fffffff), Bytes({"a|--|A|--|d1", nul})),
         {{"a", "A", "d1"}}},
        {"short records",
         Join(Count(3), Bytes({"a|--|A", nul, "b", nul, "", nul})),
         {{"a", "A", ""}, {"b", "", ""}, {"", "", ""}}},
        {"a last record without its end",
         Join(Count(1), Bytes({"a|--|A|--|d1"})),
         {{"a", "A", "d1"}}},
        {"pieces after the third",
         Join(Count(1), Bytes({"a|--|A|--|d1|--|x", nul})),
         {{"a", "A", "d1"}}},
        {"a negative count", Join(Count(-2), Bytes({"a|--|A|--|d1", nul})), {}},
        {"an empty file", {}, {}},
        {"a cut count", {2, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IgnoreBox box;
        testing::WriteBytes(box.FilePath(), c.bytes);
        box.controller.IgnoreListFile("Leggi");
        std::vector<std::vector<std::string>> read;
        for (const IgnoredUser& user : box.context.IgnoreList) {
            read.push_back({user.userId, user.name, user.date});
        }
        EXPECT_EQ(read, c.entries);
        // Damage is not repaired on reading, unlike a missing file, which is created at once.
        EXPECT_EQ(box.FileBytes(), c.bytes) << "reading leaves the file as it was";
    }
}

// The start-up read over something the engine refuses: an empty list, no hang, and the
// file written anew only where nothing but an unreadable regular file stood.
TEST(IgnoreListFile, AFileThatCannotBeReadGivesAnEmptyList) {
    bool untested = false;
    for (const testing::HostileCase& c : testing::kHostileFiles) {
        SCOPED_TRACE(c.what);
        // The observed result is one string holding both the entry count and what is left at the
        // path. Nothing comes back when the case could not be set up for this user.
        const auto seen = testing::ObserveHostile(c, {}, [&] {
            IgnoreBox box;
            // The length is given because the text holds zero bytes. The 16 bytes are a count of 1
            // and the 12 characters of one record, enough for one entry if the read got through,
            // so zero entries shows that it did not.
            testing::MakeHostile(box.FilePath(), c.kind, std::string("\1\0\0\0a|--|A|--|d1\0", 16));
            box.controller.IgnoreListFile("Leggi");
            return "entries " + std::to_string(box.context.IgnoreList.size()) + ", then " +
                   testing::WhatStandsAt(box.FilePath());
        });
        if (!seen) {
            // Only remembered here: GTEST_SKIP returns from the test, so using it at this point
            // would drop the cases still to come.
            untested = true;
            continue;
        }
        // The 4 bytes are a count of zero and nothing else, which means the unreadable file was
        // replaced by an empty list. Folder, pipe and link must still be standing.
        const std::string after = c.kind == testing::Hostile::Folder      ? "a folder"
                                  : c.kind == testing::Hostile::NamedPipe ? "a pipe"
                                  : c.kind == testing::Hostile::Unreadable
                                      ? "a file of 4 bytes"
                                      : "a link";  // it opens, so it is not missing
        EXPECT_EQ(*seen, "entries 0, then " + after);
    }
    if (untested) {
        GTEST_SKIP() << testing::kRootCannotBeHeldBack;
    }
}

TEST(IgnoreList, TheStandInServerStopsDeliveringAnIgnoredSendersMessages) {
    IgnoreBox box;
    // A second client with its own transport and Bob's id, on the same server; both enter channel
    // 5 below, so his messages can reach the first.
    Box bob(box.server.Url(), {}, kBob);
    box.controller.FaiRichiestaAsync(protocol::AccesoSonmiraCommand(5, kUuid));
    bob.transport->FaiRichiestaAsync(protocol::AccesoSonmiraCommand(5, kBob));
    // Makes one request and returns the first field of each record it brought. The queue is
    // emptied beforehand, so replies left by earlier commands, such as those sent by the list
    // changes, are not counted.
    auto poll = [&] {
        while (box.context.ReplyQueue->TakeFirst()) {
        }
        box.controller.FaiRichiestaCallBack(protocol::DammiUltimaCallbackCommand(kUuid));
        std::vector<std::string> records;
        while (auto record = box.context.ReplyQueue->TakeFirst()) {
            records.push_back(protocol::SplitRecord(*record).front());
        }
        return records;
    };
    poll();  // the first brings the user count

    box.Ignore(kBob, "Bob");
    bob.transport->FaiRichiestaAsync(protocol::ReCVelmoraCommand(5, "AAAA", kBob));
    // Shows nothing of Bob's message and also that no other record came, so the empty result after
    // the first poll is exact.
    EXPECT_TRUE(poll().empty());

    platform::TableView& table = box.ShowTable();
    box.controller.tableViewCommitEditingStyleForRowAtIndexPath(
        table, platform::TableViewCellEditingStyle::Delete, {0, 0});
    bob.transport->FaiRichiestaAsync(protocol::ReCVelmoraCommand(5, "BBBB", kBob));
    // A single record is expected: the message sent after the deletion arrives, and the one sent
    // while Bob was ignored is not delivered late.
    EXPECT_EQ(poll(), std::vector<std::string>{"ArrivaVelmora"});
}

}  // namespace
}  // namespace velmora
