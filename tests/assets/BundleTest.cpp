/*
 * Checks the asset bundle as files on disk: image sizes, transparency, glyph ink, knob frames,
 * sound headers and loudness, and the chat font. Images go through one decoder that gives RGBA
 * pixels, and the cases then read the size, or alpha and colour at chosen places. Most expected
 * sizes are written out in the cases, while the font cells come from the font layout code. The
 * last case runs the asset tool again into another folder and compares the results byte for byte.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AssetTables.h"
#include "platform/engine/FontLayout.h"
#include "tests/support/Fixtures.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
namespace font = platform::font;

std::string InBundle(const std::string& file) {
    return (fs::path(VELMORA_BUNDLE_DIR) / file).string();
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Pixels lie row by row, four bytes each with alpha last: in a picture 960 wide, (2, 1) is at
    // (960 + 2) * 4 + 3 = 3851. Nothing checks the range, so the point must be inside a decoded
    // picture.
    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

Picture Decode(const std::string& file) {
    Picture p;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which the offsets in this
    // code rely on; channels receives the file's own count and is not used. On failure the result
    // is null and rgba stays empty.
    stbi_uc* pixels = stbi_load(InBundle(file).c_str(), &p.width, &p.height, &channels, 4);
    if (pixels != nullptr) {
        p.rgba.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(pixels);
    }
    return p;
}

TEST(Bundle, EveryImageDecodesWithTheSizeThePanelDrawsItAt) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"rack_960.png", 960, 640},
        {"rack_1136.png", 1136, 640},
        {"rack_1024.png", 1024, 768},
        {"lcd_blu.png", 450, 160},
        {"lcd_arancione.png", 450, 160},
        {"lcd_verde.png", 450, 160},
        {"lcd_off.png", 450, 160},
        {"switch_blu.png", 130, 130},
        {"switch_arancione.png", 130, 130},
        {"switch_verde.png", 130, 130},
        {"switch_off.png", 130, 130},
        {"talk_blu.png", 128, 128},
        {"talk_arancione.png", 128, 128},
        {"talk_verde.png", 128, 128},
        {"talk_off.png", 128, 128},
        {"talk_rec.png", 128, 128},
        {"lcd_c_su.png", 64, 64},
        {"lcd_c_giu.png", 64, 64},
        {"scan_su.png", 128, 128},
        {"scan_giu.png", 128, 128},
        {"replay_su.png", 128, 128},
        {"replay_giu.png", 128, 128},
        {"canale_avanti_su.png", 128, 128},
        {"canale_avanti_giu.png", 128, 128},
        {"canale_indietro_su.png", 128, 128},
        {"canale_indietro_giu.png", 128, 128},
        {"private_su.png", 128, 128},
        {"private_giu.png", 128, 128},
        {"face_su.png", 128, 128},
        {"face_giu.png", 128, 128},
        {"toggle_camera_su.png", 128, 128},
        {"toggle_camera_giu.png", 128, 128},
        {"ignore.png", 92, 24},
        {"ignore2.png", 92, 24},
        {"report.png", 92, 24},
        {"accept.png", 64, 32},
        {"decline.png", 64, 32},
        {"base_progressbar.png", 104, 6},
        {"progressbar_verde.png", 96, 2},
        {"led_idle.png", 16, 16},
        {"led_download.png", 16, 16},
        {"led_upload.png", 16, 16},
        {"led_errore.png", 16, 16},
        {"led_spento.png", 16, 16},
        {"vol_sprite_2.png", 15 * 192, 192},
        {"pixelmix.png", 512, 192},
        {"pixelmix_ombra.png", 512, 192},
        {"ign_list.png", 96, 96},
        {"velmora_256.png", 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A file that cannot be opened leaves both sizes at 0, so it is reported as a wrong size
        // under its traced name and the loop goes on.
        const Picture p = Decode(c.file);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

TEST(Bundle, EveryFlagFileOfTheTableIsA48PixelSquare) {
    for (const CountryFlag& row : FlagRows()) {
        SCOPED_TRACE(row.file);
        const Picture p = Decode(row.file);
        EXPECT_EQ(p.width, 48);
        EXPECT_EQ(p.height, 48);
    }
}

TEST(Bundle, TheLcdShowsThroughTheRackWhileTheRestOfTheFaceIsOpaque) {
    struct Case {
        const char* rack;
        int lcdX, lcdY;        // the LCD sprite's top-left corner
        int screenX, screenY;  // a point inside the video screen
    };
    for (const Case& c :
         {Case{"rack_960.png", 415, 61, 228, 176}, Case{"rack_1136.png", 429, 65, 229, 180},
          Case{"rack_1024.png", 441, 71, 227, 178}}) {
        SCOPED_TRACE(c.rack);
        const Picture p = Decode(c.rack);
        ASSERT_GT(p.width, 0);
        // The LCD sprite is 450 x 160, so this is its centre, at (640, 141) for the 960 rack; the
        // next point lies 10 rows above its lower edge. Six pixels to the left of the sprite the
        // face must be opaque again.
        EXPECT_EQ(p.Alpha(c.lcdX + 225, c.lcdY + 80), 0);
        EXPECT_EQ(p.Alpha(c.lcdX + 30, c.lcdY + 150), 0);
        EXPECT_EQ(p.Alpha(c.lcdX - 6, c.lcdY + 80), 255);
        EXPECT_EQ(p.Alpha(c.screenX, c.screenY), 255);
        EXPECT_EQ(p.Alpha(0, 0), 255);
        EXPECT_EQ(p.Alpha(p.width - 1, p.height - 1), 255);
    }
}

TEST(Bundle, BitmapFontGlyphsStayInTheLeftHalfOfTheirCells) {
    // Texts advance half a cell a glyph; ink beyond that would run into the next glyph.
    struct Case {
        const char* file;
        int inkWidth;
    };
    for (const Case& c : {Case{"pixelmix.png", font::kPixelmixInkWidth},
                          Case{"pixelmix_ombra.png", font::kPixelmixInkWidth + 2}}) {
        SCOPED_TRACE(c.file);
        const Picture p = Decode(c.file);
        ASSERT_EQ(p.width, font::kPixelmixImageWidth);
        for (int code = font::kFirstCode; code <= font::kLastCode; ++code) {
            const font::CellRect cell =
                font::GlyphCell(static_cast<unsigned char>(code), p.width, p.height);
            // Columns left of inkWidth count as ink and the rest of the cell as stray. Any alpha
            // above 0 counts, so a faint pixel weighs as much as a solid one; the shadow font is
            // allowed 2 more columns.
            int ink = 0, stray = 0;
            for (int y = cell.y; y < cell.y + cell.height; ++y) {
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    if (p.Alpha(x, y) != 0) {
                        (x - cell.x < c.inkWidth ? ink : stray) += 1;
                    }
                }
            }
            EXPECT_EQ(stray, 0) << "code " << code;
            // Space may be blank, and codes from 127 up are held only to the stray rule; those
            // between must show some ink, or an empty glyph would pass.
            if (code > ' ' && code < 127) {
                EXPECT_GT(ink, 0) << "code " << code;
            }
        }
    }
}

TEST(Bundle, KnobCellsShowTheKnobTurnedFurtherInEachStep) {
    const Picture p = Decode("vol_sprite_2.png");
    ASSERT_EQ(p.width, 15 * 192);
    // The white pointer line: find its farthest lit pixel in each cell; its angle grows.
    float last = -1000;
    for (int cell = 0; cell < 15; ++cell) {
        float best = 0, angle = 0;
        for (int y = 0; y < 192; ++y) {
            for (int x = 0; x < 192; ++x) {
                // The cells stand side by side in one strip, so a row step is the full 2880 pixels
                // and the cell adds 192 pixels each.
                const uint8_t* px =
                    &p.rgba[(static_cast<size_t>(y) * p.width + cell * 192 + x) * 4];
                if (px[0] > 240 && px[1] > 240 && px[2] > 240) {
                    const float dx = x - 96.0f, dy = y - 96.0f;
                    const float r = dx * dx + dy * dy;
                    // r is a squared distance from the cell's centre, hence the squared bounds.
                    // Near-white pixels 60 or more away are left out, so they cannot be taken for
                    // the pointer's tip.
                    if (r > best && r < 60 * 60) {
                        best = r;
                        // Image y grows downwards, so atan2(dx, -dy) is 0 straight up and grows
                        // clockwise: a tip to the right gives about 1.57, one to the left about
                        // -1.57.
                        angle = std::atan2(dx, -dy);
                    }
                }
            }
        }
        SCOPED_TRACE(cell);
        // A cell without a near-white pixel leaves best at 0 and fails here.
        EXPECT_GT(best, 40.0f * 40.0f);
        // The angle lies between -pi and pi, so the first cell passes against -1000 and each later
        // one must exceed its predecessor; a pointer turning past straight down would jump back
        // and fail.
        EXPECT_GT(angle, last);
        last = angle;
    }
}

// Reads a 16-bit PCM WAVE: false unless the header is one.
bool ReadWave(const std::string& file, std::vector<int16_t>& samples) {
    const std::vector<uint8_t> bytes = testing::ReadBytes(InBundle(file));
    // Joins little-endian bytes without a bounds check, so it may be called only once the size
    // test below has passed.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     bytes[at + 3] << 24);
    };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    // The size test comes first, so short-circuiting keeps the later reads inside the buffer. The
    // data must start at byte 44 and run to the end: 1000 samples make 2000 data bytes, a file of
    // 2044 and the value 2036 at offset 4.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " || u16(20) != 1 ||
        u16(34) != 16 || std::string(bytes.begin() + 36, bytes.begin() + 40) != "data" ||
        u32(40) != bytes.size() - 44 || u32(4) != bytes.size() - 8) {
        return false;
    }
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(u16(at)));
    }
    return true;
}

TEST(Bundle, EverySoundIsAnAudiblePcmWave) {
    for (const char* file : {"click.wav", "noise.wav", "rivedove_on.wav", "rivedove_off.wav",
                             "rivedove_empty.wav", "scelta.wav"}) {
        SCOPED_TRACE(file);
        std::vector<int16_t> samples;
        ASSERT_TRUE(ReadWave(file, samples));
        int peak = 0;
        for (int16_t s : samples) {
            // Widened to int because the magnitude of -32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(samples.size(), 500u);
        EXPECT_GT(peak, 8000);
    }
}

TEST(Bundle, TheChatFontIsATrueTypeFile) {
    const std::vector<uint8_t> bytes = testing::ReadBytes(InBundle("Commodore.ttf"));
    // Stops the case on a short file, so that begin() + 4 stays inside the buffer.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST(Bundle, ASecondRunWritesTheSameBytes) {
    testing::TempDir again;
    // The quotes keep a path with spaces as one argument when the shell splits the command.
    const std::string command =
        std::string("'") + VELMORA_ASSETS_TOOL + "' '" + again.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(again.Path())) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(testing::ReadBytes(entry.path().string()), testing::ReadBytes(InBundle(name)));
        ++compared;
    }
    // Everything but the copied chat font and the build's stamp.
    size_t bundled = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(VELMORA_BUNDLE_DIR)) {
        const std::string name = entry.path().filename().string();
        // The comparison adds 1 or 0. The total is needed because the loop above sees only what
        // the second run wrote: a bundled file that run did not write shows up as a difference in
        // the counts.
        bundled += name != "Commodore.ttf" && name != ".generated";
    }
    EXPECT_EQ(compared, bundled);
}

}  // namespace
}  // namespace velmora
