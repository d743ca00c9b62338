/*
 * Checks how status words become LED sprites, from single words up to whole requests. SetStatusLed
 * draws a word straight into the context's sprite table, StatusLeds carries words to the main
 * thread first, and RequestTransport sets them around an exchange. The tests that draw build a
 * LedBox and read the result back from the table and the engine. A word set on the test's own
 * thread shows at once, while one set on another thread shows only after the run loop is drained.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/status/StatusLed.h"
#include "server/status/StatusLeds.h"
#include "server/transport/RequestTransport.h"
#include "tests/link/LinkFixture.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

// Loads the five LED images up front, so that a sprite's imageId can be compared with
// ImageIdByName. They are written as 16 by 16 pictures, the size the sprites are expected to have.
struct LedBox : test::LinkBox {
    LedBox() {
        for (const char* image :
             {"led_down_idle", "led_download", "led_up_idle", "led_upload", "led_spento"}) {
            testing::WritePng(bundle / (std::string(image) + ".png"), 16, 16, {0, 255, 0, 255});
            LoadImageByName(context, image, std::string(image) + ".png");
        }
    }
    // Goes from the name to the table entry, and by its spriteId to the engine's sprite. Gives
    // null when no entry has the name, so tests that dereference the result at once rely on the
    // sprite existing under exactly that name.
    const platform::EngineSprite* Led(const std::string& name) const {
        for (const SpriteEntry& entry : context.SpriteTable) {
            if (entry.name == name) {
                return engine->Sprite(entry.spriteId);
            }
        }
        return nullptr;
    }
};

TEST(StatusLed, EachWordShowsItsLookAtThePlaceOfTheScreenClass) {
    struct Case {
        int screenLong;
        std::string word, sprite, image;
        float x, y;
    };
    // The long side of the screen decides the place: at 480 both LEDs sit 10 further left than at
    // 568 (425 against 435, 768 against 778) and at y 38 instead of 41. Both errore words share
    // the image led_spento, each on its own sprite.
    const std::vector<Case> cases{
        {568, "upload_upload", "sprite_led_upload", "led_upload", 778, 41},
        {568, "download_download", "sprite_led_download", "led_download", 435, 41},
        {480, "download_idle", "sprite_led_download", "led_down_idle", 425, 38},
        {480, "upload_idle", "sprite_led_upload", "led_up_idle", 768, 38},
        {1024, "download_errore", "sprite_led_download", "led_spento", 450, 47},
        {667, "upload_errore", "sprite_led_upload", "led_spento", 790, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " at " + std::to_string(c.screenLong));
        // A new box for each case, so that the count of one sprite below is not upset by the case
        // before.
        LedBox box;
        box.context.AppState.screenLong = c.screenLong;

        SetStatusLed(box.context, c.word);

        ASSERT_EQ(box.context.SpriteTable.size(), 1u);
        const platform::EngineSprite* led = box.Led(c.sprite);
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->imageId, ImageIdByName(box.context, c.image));
        EXPECT_EQ(led->x, c.x);
        EXPECT_EQ(led->y, c.y);
        EXPECT_EQ(led->width, 16);
        EXPECT_EQ(led->height, 16);
        EXPECT_EQ(led->depth, 2);
        EXPECT_TRUE(led->visible);
    }
}

// The second word must find the sprite by name and swap its image. A table of two entries would
// mean that the old picture is still drawn beside the new one.
TEST(StatusLed, ALaterWordChangesTheSameSprite) {
    LedBox box;
    box.context.AppState.screenLong = 568;
    SetStatusLed(box.context, "upload_upload");
    SetStatusLed(box.context, "upload_idle");
    ASSERT_EQ(box.context.SpriteTable.size(), 1u);
    EXPECT_EQ(box.Led("sprite_led_upload")->imageId, ImageIdByName(box.context, "led_up_idle"));
}

// A word counts only as a whole and with its exact case: "upload" lacks its second half,
// "led_upload" is an image name, and "upload_idle " fails by its trailing space.
TEST(StatusLed, WordsOutsideTheSixChangeNothing) {
    for (const char* word :
         {"", "UPLOAD_UPLOAD", "Download_idle", "upload", "idle", "led_upload", "upload_idle "}) {
        SCOPED_TRACE(word);
        LedBox box;
        SetStatusLed(box.context, word);
        EXPECT_TRUE(box.context.SpriteTable.empty());
    }
}

// A transfer concerns one direction, so the other LED gets no word and keeps its look, while idle
// and errore reach both. An unknown activity gives neither LED a word.
TEST(StatusLed, ActivityWordsMapToTheirLedsStateWords) {
    using Word = std::optional<std::string>;
    struct Case {
        std::string activity;
        Word send, receive;
    };
    const std::vector<Case> cases{
        {"upload", "upload_upload", std::nullopt}, {"download", std::nullopt, "download_download"},
        {"idle", "upload_idle", "download_idle"},  {"errore", "upload_errore", "download_errore"},
        {"Idle", std::nullopt, std::nullopt},      {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        EXPECT_EQ(SendLedWord(c.activity), c.send);
        EXPECT_EQ(ReceiveLedWord(c.activity), c.receive);
    }
}

TEST(StatusLeds, WordsFromAWorkerReachTheMainThreadInOrderAndEndIdle) {
    LedBox box;
    box.context.AppState.screenLong = 568;
    auto leds = std::make_shared<StatusLeds>(box.context);

    std::thread worker([leds] {
        leds->SetStatusSend("upload");
        leds->SetStatusSend("idle");
    });
    worker.join();
    // The worker has been joined, so both words are already waiting, yet nothing may be drawn
    // before the main thread drains its loop. Applied in order they end at led_up_idle; the
    // reverse order would leave led_upload.
    EXPECT_TRUE(box.context.SpriteTable.empty());

    box.runLoop->Drain();
    ASSERT_EQ(box.context.SpriteTable.size(), 1u);
    EXPECT_EQ(box.Led("sprite_led_upload")->imageId, ImageIdByName(box.context, "led_up_idle"));
}

TEST(StatusLeds, OnTheMainThreadAWordIsAppliedAtOnce) {
    LedBox box;
    auto leds = std::make_shared<StatusLeds>(box.context);

    leds->SetStatusReceive("download");
    // Upload has no receive word and download has no send word, so this call and the next must
    // neither add a second sprite nor change the first.
    leds->SetStatusSend("download");
    leds->SetStatusReceive("upload");

    ASSERT_EQ(box.context.SpriteTable.size(), 1u);
    EXPECT_EQ(box.Led("sprite_led_download")->imageId, ImageIdByName(box.context, "led_download"));
}

// Each of the three requests lights its own LED and leaves it idle after the exchange
// (one that fails here, with no HTTP client), never touching the other one.
TEST(StatusLeds, EachRequestOperationDrivesItsOwnLed) {
    struct Case {
        const char* operation;
        void (*send)(const RequestTransport&);
        const char* lit;
        const char* idle;
    };
    const std::vector<Case> cases = {
        {"FaiRichiestaSync",
         [](const RequestTransport& t) { static_cast<void>(t.FaiRichiestaSync("ScaN|H44V|x")); },
         "sprite_led_download", "led_down_idle"},
        {"FaiRichiestaAsync",
         [](const RequestTransport& t) { t.FaiRichiestaAsync("ExitOnlineNow|H44V|x"); },
         "sprite_led_upload", "led_up_idle"},
        {"FaiRichiestaCallBack",
         [](const RequestTransport& t) {
             t.FaiRichiestaCallBack("DammiUltimaCallback|H44V|Velmora|H44V|x");
         },
         "sprite_led_download", "led_down_idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        LedBox box;
        const RequestTransport transport(box.context, std::make_shared<StatusLeds>(box.context));
        c.send(transport);
        // Read without draining the run loop, so the idle word must have been applied by the time
        // the request returns, for the asynchronous one too.
        ASSERT_EQ(box.context.SpriteTable.size(), 1u) << "one LED only";
        ASSERT_NE(box.Led(c.lit), nullptr);
        EXPECT_EQ(box.Led(c.lit)->imageId, ImageIdByName(box.context, c.idle));
    }
}

TEST(StatusLeds, WordsStillOnTheirWayWhenDetachedChangeNothing) {
    LedBox box;
    auto leds = std::make_shared<StatusLeds>(box.context);
    // Joined at once, so the word is already queued when Detach runs, and the drain then has to
    // drop it. The later word comes on the main thread, where it would otherwise be applied
    // directly.
    std::thread([leds] { leds->StatusLed("upload_upload"); }).join();

    leds->Detach();
    box.runLoop->Drain();
    leds->StatusLed("download_idle");

    EXPECT_TRUE(box.context.SpriteTable.empty());
}

}  // namespace
}  // namespace velmora
