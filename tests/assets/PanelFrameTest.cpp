// The bundle's images put together where the panel tables place them, in one frame drawn by
// the engine's SDL renderer. The frames are also written to VELMORA_LOOK_DIR for a look by
// eye.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/assets/StartupAssets.h"
#include "core/AssetTables.h"
#include "platform/engine/Engine.h"
#include "platform/engine_sdl/SdlRenderer.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestServices.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

struct Place {
    float x, y;
};

// One screen class's row of the panel tables.
struct PanelClass {
    // The width and height serve as both the virtual resolution and the size of the offscreen
    // frame, so one unit of the table is one pixel in the frame that is read back.
    int screenLong, width, height;
    Place lcd;
    Place knob;
    // The knob's place is its upper left corner: the test adds half of this size to find the
    // centre.
    float knobSize;
    Place talk;
    int talkSize;
    // In the order of the image pairs in RenderPanel. Entry 0 is the wide on/off switch, drawn at
    // size 130, and the other eight are drawn at 64.
    Place buttons[9];
    Place channelText, descriptionText, allUsers, channelUsers, rx, tx;
    // The two LEDs share one height; index 0 is the download LED and index 1 the upload LED.
    float ledX[2], ledY;
    Place flags[2], talker;
};

// The rows are filled by position, so a member added to PanelClass needs a value at the same place
// in all three rows, or the later numbers move to the wrong members.
const PanelClass kClasses[] = {
    {480,
     960,
     640,
     {415, 61},
     {785, 360},
     128,
     {850, 560},
     96,
     {{470, 272},
      {575, 272},
      {650, 272},
      {725, 272},
      {800, 272},
      {875, 272},
      {895, 180},
      {895, 100},
      {650, 30}},
     {650, 80},
     {650, 125},
     {415, 185},
     {862, 185},
     {440, 28},
     {863, 28},
     {425, 768},
     38,
     {{425, 145}, {805, 145}},
     {650, 155}},
    {568,
     1136,
     640,
     {429, 65},
     {920, 175},
     128,
     {1000, 540},
     128,
     {{480, 270},
      {595, 270},
      {680, 270},
      {760, 270},
      {840, 270},
      {1030, 130},
      {935, 130},
      {1030, 50},
      {935, 50}},
     {655, 85},
     {655, 130},
     {432, 188},
     {875, 188},
     {450, 32},
     {873, 32},
     {435, 778},
     41,
     {{442, 145}, {815, 145}},
     {655, 160}},
    {1024,
     1024,
     768,
     {441, 70.5f},
     {230, 585},
     160,
     {130, 665},
     128,
     {{500, 290},
      {615, 290},
      {695, 290},
      {775, 290},
      {855, 290},
      {935, 290},
      {935, 210},
      {935, 130},
      {935, 50}},
     {665, 90},
     {665, 140},
     {445, 192},
     {885, 192},
     {470, 38},
     {890, 38},
     {450, 790},
     47,
     {{454, 150}, {825, 150}},
     {665, 165}},
};

struct Frame {
    platform::Pixels pixels;

    // Rows are packed from the top with four bytes a pixel, and c is 0 for red, 1 for green, 2 for
    // blue and 3 for alpha. In a frame 960 wide, the blue of (34, 320) is byte (320 * 960 + 34) *
    // 4 + 2 = 1228938. The point must lie inside the frame, since nothing here checks it.
    int Channel(int x, int y, int c) const {
        return pixels.rgba[(static_cast<size_t>(y) * pixels.width + x) * 4 + c];
    }
};

// The box switched on in the blue theme, on channel 94, with a message from Italy playing.
Frame RenderPanel(const PanelClass& p) {
    auto log = std::make_shared<platform::CapturedLog>();
    std::shared_ptr<platform::SdlRenderer> renderer =
        platform::SdlRenderer::CreateOffscreen(p.width, p.height, log);
    // Without an offscreen renderer the frame comes back empty, and the caller's width check
    // reports it.
    if (!renderer) {
        return {};
    }
    // Declared before the engine and the context, so it is destroyed after them and the write
    // folder outlasts its users.
    testing::TempDir data;
    auto engine = std::make_shared<platform::Engine>(platform::EngineConfig{
        VELMORA_BUNDLE_DIR, (data.Path() / "write").string(), log, renderer});
    engine->SetVirtualResolution(p.width, p.height);
    testing::TestServices services({.log = log, .engine = engine});
    AppContext box(Settings{}, services.platform);
    // The screen class has to be set before LoadUiImages, which picks the rack's file by it.
    box.AppState.screenLong = p.screenLong;
    box.AppState.virtualWidth = p.width;
    box.AppState.virtualHeight = p.height;
    // The flag table comes before LoadUiImages, which requests an image for each of its rows.
    InitFlagTable(box);
    InitColourThemes(box);
    LoadFontsAndBasicImages(box);
    LoadUiImages(box);

    const ColourTheme& theme = box.ColourThemes[0];
    const int knob =
        SpriteByName(box, "_volume", "volume", p.knob.x, p.knob.y, p.knobSize, p.knobSize, 50, 1);
    // The image is a sheet of 15 frames of 192 by 192, so it is divided before frame 8 can be
    // chosen. The sprite still draws at knobSize.
    engine->SetSpriteAnimation(knob, 192, 192, 15);
    engine->SetSpriteFrame(knob, 8);
    // The rack is at depth 490 and the LCD at 500, which puts the LCD behind it, visible through
    // the rack's opening.
    SpriteByName(box, "sfondo", "_sfondo", 0, 0, p.width, p.height, 490, 1);
    SpriteByName(box, "lcd", theme.lcdImage, p.lcd.x, p.lcd.y, -1, -1, 500, 1);
    VirtualButtonByName(box, "talk", p.talk.x, p.talk.y, p.talkSize, theme.talkImage,
                        theme.talkRecImage, 255, 1);
    // Released image first, pressed image second. The switch has the same image for both, so
    // pressing it changes nothing to the eye.
    const char* images[9][2] = {{"switch_blu", "switch_blu"},
                                {"canale_indietro_su", "canale_indietro_giu"},
                                {"canale_avanti_su", "canale_avanti_giu"},
                                {"scan_su", "scan_giu"},
                                {"replay_su", "replay_giu"},
                                {"private_su", "private_giu"},
                                {"toggle_su", "toggle_giu"},
                                {"face_su", "face_giu"},
                                {"lcd_c_su", "lcd_c_giu"}};
    for (int i = 0; i < 9; ++i) {
        VirtualButtonByName(box, "button" + std::to_string(i), p.buttons[i].x, p.buttons[i].y,
                            i == 0 ? 130 : 64, images[i][0], images[i][1], 255, 1);
    }
    const char* tabs[3] = {"ignore", "ignore2", "report"};
    for (int i = 0; i < 3; ++i) {
        // The tabs start at 85, 178 and 271; at 92 wide, each leaves a gap of one unit before the
        // next.
        ButtonByName(box, tabs[i], 85 + 93 * i, 0, 92, 24, tabs[i], 10, 1);
    }
    SpriteByName(box, "sprite_led_download", "led_download", p.ledX[0], p.ledY, 16, 16, 2, 1);
    SpriteByName(box, "sprite_led_upload", "led_up_idle", p.ledX[1], p.ledY, 16, 16, 2, 1);
    const int font = box.PixelmixOmbraFont;
    const std::string black = "0-0-0-255", white = "255-255-255-255";
    // The 0, 1 or 2 just before the colour is the alignment: texts placed at the LCD's left edge
    // use 0, centred ones 1 and those at its right edge 2.
    TextByName(box, "testo_canale", "94", p.channelText.x, p.channelText.y, 459, 64, -32, 1, black,
               1, font, "NO");
    TextByName(box, "proprieta_canale", "ITALY CHANNEL", p.descriptionText.x, p.descriptionText.y,
               459, 32, -16, 1, black, 1, font, "NO");
    TextByName(box, "_online_players", "ALL USERS:128", p.allUsers.x, p.allUsers.y, 495, 32, -16, 0,
               black, 1, font, "NO");
    TextByName(box, "_toto_players", "CH USERS:7", p.channelUsers.x, p.channelUsers.y, 495, 32, -16,
               2, black, 1, font, "NO");
    TextByName(box, "_rx_count", "RX:1", p.rx.x, p.rx.y, 10, 32, -16, 0, white, 1, font, "NO");
    TextByName(box, "_tx_count", "TX:0", p.tx.x, p.tx.y, 10, 32, -16, 2, white, 1, font, "NO");
    for (int i = 0; i < 2; ++i) {
        SpriteByName(box, "_flag_talker" + std::to_string(i + 1), "flag_IT", p.flags[i].x,
                     p.flags[i].y, 48, 48, 10, 1);
    }
    TextByName(box, "_last_talker", "MARCO", p.talker.x, p.talker.y, 10, 32, -16, 1, white, 1, font,
               "NO");
    // The ticker has no place of its own in the table. It starts 40 right of the LCD's corner, at
    // x 455 for the 480 class, and that class alone has it at 62 instead of 70.
    TextByName(box, "news", "WELCOME TO VELMORA", p.lcd.x + 40, p.screenLong == 480 ? 62 : 70, 495,
               32, -16, 0, black, 1, box.PixelmixFont, "NO");
    TextByName(box, "_testo_conn",
               "* Download/Upload speed can be different and depend on your/other internet "
               "connection.",
               30, p.height - 24, 10, 16, -2, 0, "255-180-0-255", 1, 0, "NO");
    // Sync draws the frame, so the pixels can be read only after it.
    engine->Sync();
    return {renderer->ReadPixels()};
}

TEST(PanelFrame, TheLitLcdShowsThroughTheRackAndTheControlsSitOnIt) {
    for (const PanelClass& p : kClasses) {
        SCOPED_TRACE(p.screenLong);
        const Frame frame = RenderPanel(p);
        // This must be fatal, because the pixel reads below would index an empty buffer.
        ASSERT_EQ(frame.pixels.width, p.width) << "no offscreen renderer";
        const std::filesystem::path look = VELMORA_LOOK_DIR;
        // The PNG writer does not create folders, so the folder has to exist first.
        std::filesystem::create_directories(look);
        stbi_write_png((look / ("panel_" + std::to_string(p.screenLong) + ".png")).c_str(), p.width,
                       p.height, 4, frame.pixels.rgba.data(), p.width * 4);

        // Blue backlight just inside the LCD's lower right corner, clear of every text.
        const int lx = static_cast<int>(p.lcd.x) + 440, ly = static_cast<int>(p.lcd.y) + 150;
        // For the 480 class the point is (855, 211). High blue alone would also fit white or light
        // grey; the limit on red rules those out.
        EXPECT_GT(frame.Channel(lx, ly, 2), 200);
        EXPECT_LT(frame.Channel(lx, ly, 0), 180);
        // Brushed aluminium on the plate inside the left rack ear, grey and light.
        const int mx = 34, my = p.height / 2;
        EXPECT_GT(frame.Channel(mx, my, 0), 140);
        // Red and blue within 20 of each other mean that the plate has no strong tint, which a
        // backlight showing here would give it.
        EXPECT_NEAR(frame.Channel(mx, my, 0), frame.Channel(mx, my, 2), 20);
        // The knob's machined top at its centre, and the lit blue "talk" cap.
        const int kc = static_cast<int>(p.knob.x + p.knobSize / 2);
        // For the 480 class this is (849, 424), from 785 + 64 and 360 + 64.
        EXPECT_GT(frame.Channel(kc, static_cast<int>(p.knob.y + p.knobSize / 2), 0), 120);
        // Unlike the knob, "talk" is probed from its place without adding half its size, only 20
        // further down.
        EXPECT_GT(frame.Channel(static_cast<int>(p.talk.x), static_cast<int>(p.talk.y) + 20, 2),
                  150);
    }
}

}  // namespace
}  // namespace velmora
