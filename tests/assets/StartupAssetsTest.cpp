/*
 * Loads the start-up fonts, images and sounds through a real engine and checks which file, filter
 * and id each name ends up with. A Box ties together a temporary write folder, a captured log, the
 * engine and a context; the tests call the loaders on that context, then compare its tables with
 * the engine's own image records. The interface images depend on earlier steps: the screen class
 * decides the rack and the flag table supplies the flags, so both are set before LoadUiImages
 * runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/assets/StartupAssets.h"
#include "core/AssetTables.h"
#include "platform/engine/Engine.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TestServices.h"
#include "ui/NameLayer.h"

namespace velmora {
namespace {

using testing::TempDir;

// A context over the real engine with the null renderer, reading the generated bundle (or
// a folder of the test's own).
struct Box {
    explicit Box(std::string bundleDir = VELMORA_BUNDLE_DIR)
        : engine(std::make_shared<platform::Engine>(
              platform::EngineConfig{std::move(bundleDir), (data.Path() / "write").string(), log})),
          services({.log = log, .engine = engine}),
          context(Settings{}, services.platform) {}

    // A missing name fails the test here but still returns an empty image, so the caller's checks
    // go on without a null pointer. That image is static because the function returns a reference,
    // which must stay valid after the return.
    const platform::EngineImage& ImageNamed(const std::string& name) const {
        const platform::EngineImage* image = engine->Image(ImageIdByName(context, name));
        EXPECT_NE(image, nullptr) << name;
        static const platform::EngineImage none;
        return image ? *image : none;
    }

    // Call this before LoadUiImages; the rack is chosen during that load.
    void SetScreenClass(int screenLong, int width, int height) {
        context.AppState.screenLong = screenLong;
        context.AppState.virtualWidth = width;
        context.AppState.virtualHeight = height;
    }

    // Members are built in the order of declaration, whatever the constructor's list says. The
    // engine's initialiser reads data and log, and the services and the context need what comes
    // before them, so this order must be kept.
    TempDir data;
    std::shared_ptr<platform::CapturedLog> log = std::make_shared<platform::CapturedLog>();
    std::shared_ptr<platform::Engine> engine;
    testing::TestServices services;
    AppContext context;
};

TEST(StartupAssets, FontGlobalsHoldTheImagesRegisteredUnderTheFontNames) {
    Box box;
    LoadFontsAndBasicImages(box.context);
    EXPECT_GT(box.context.PixelmixFont, 0);
    // The two fonts need separate ids, or texts meant for one would be drawn with the other.
    EXPECT_NE(box.context.PixelmixFont, box.context.PixelmixOmbraFont);
    EXPECT_EQ(box.context.PixelmixFont, ImageIdByName(box.context, "pixelmix"));
    EXPECT_EQ(box.context.PixelmixOmbraFont, ImageIdByName(box.context, "pixelmix_ombra"));
    EXPECT_EQ(box.ImageNamed("pixelmix_ombra").file, "pixelmix_ombra.png");
}

TEST(StartupAssets, BasicImagesComeFromTheirFilesInOrderWithDefaultFiltering) {
    Box box;
    LoadFontsAndBasicImages(box.context);
    // The order is that of the image table, and a name need not resemble its file: "led_up_idle"
    // comes from "led_errore.png".
    const std::pair<const char*, const char*> expected[] = {
        {"pixelmix", "pixelmix.png"},
        {"pixelmix_ombra", "pixelmix_ombra.png"},
        {"fondo_progress", "base_progressbar.png"},
        {"progressbar_verde", "progressbar_verde.png"},
        {"led_down_idle", "led_idle.png"},
        {"led_download", "led_download.png"},
        {"led_upload", "led_upload.png"},
        {"led_up_idle", "led_errore.png"},
        {"led_spento", "led_spento.png"},
        {"accept", "accept.png"},
        {"decline", "decline.png"},
    };
    // Fatal, so the loop below cannot index past the end of a shorter table.
    ASSERT_EQ(box.context.ImageTable.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(box.context.ImageTable[i].name, expected[i].first);
        const platform::EngineImage& image = box.ImageNamed(expected[i].first);
        EXPECT_EQ(image.file, expected[i].second);
        EXPECT_FALSE(image.placeholder);
        EXPECT_EQ(image.magFilter, platform::Filter::nearest);
    }
}

TEST(StartupAssets, SceltaAndRivedoveEmptyAreLoadedFromEachOthersFile) {
    // Only one of the two crossed files exists: the sound named after the other one loads.
    TempDir bundle;
    testing::WriteWave(bundle / "rivedove_empty.wav", 50);
    Box box(bundle.Path().string());
    LoadSounds(box.context);
    // All five sounds get a row although four of the files are absent; a sound that did not load
    // is the one whose id reads 0.
    ASSERT_EQ(box.context.SoundTable.size(), 5u);
    EXPECT_EQ(box.context.SoundTable[2].name, "scelta");
    // "scelta" loads from rivedove_empty.wav, the only file here. "rivedove_empty" would need the
    // other file, so its id stays 0.
    EXPECT_NE(SoundIdByName(box.context, "scelta"), 0);
    EXPECT_EQ(SoundIdByName(box.context, "rivedove_empty"), 0);
    EXPECT_EQ(SoundIdByName(box.context, "click"), 0);
}

TEST(StartupAssets, EverySoundOfTheBundleLoads) {
    Box box;
    LoadSounds(box.context);
    for (const char* name : {"rivedove_on", "rivedove_off", "scelta", "click", "rivedove_empty"}) {
        EXPECT_GT(SoundIdByName(box.context, name), 0) << name;
    }
}

TEST(StartupAssets, TheRackFollowsTheScreenClassAndCoversTheVirtualScreen) {
    struct Case {
        int screenLong, width, height;
        const char* rack;
    };
    // The 800 case belongs to none of the three named classes and shows the fallback: it gets the
    // rack of the 1024 class.
    for (const Case& c :
         {Case{480, 960, 640, "rack_960.png"}, Case{568, 1136, 640, "rack_1136.png"},
          Case{1024, 1024, 768, "rack_1024.png"}, Case{800, 1024, 768, "rack_1024.png"}}) {
        SCOPED_TRACE(c.screenLong);
        Box box;
        box.SetScreenClass(c.screenLong, c.width, c.height);
        InitFlagTable(box.context);
        LoadUiImages(box.context);
        const platform::EngineImage& rack = box.ImageNamed("_sfondo");
        EXPECT_EQ(rack.file, c.rack);
        // The image has exactly the size of the virtual screen, so the rack covers it without
        // being stretched.
        EXPECT_EQ(box.engine->GetImageWidth(rack.id), c.width);
        EXPECT_EQ(box.engine->GetImageHeight(rack.id), c.height);
    }
}

class InterfaceImages : public ::testing::Test {
  protected:
    void SetUp() override {
        box.SetScreenClass(568, 1136, 640);
        InitFlagTable(box.context);
        LoadFontsAndBasicImages(box.context);
        // Both counts are taken after the basic images and before LoadUiImages, so the differences
        // measured later belong to the interface images alone.
        basicImages = box.context.ImageTable.size();
        syncsBefore = box.engine->SyncCount();
        LoadUiImages(box.context);
    }

    Box box;
    size_t basicImages = 0;
    std::uint64_t syncsBefore = 0;
};

TEST_F(InterfaceImages, AllRequestsLoadBehindTheBarAndTheRepeatedFlagsKeepOneEntryEach) {
    // There is one Sync for each request, repeats included: 34 + 249 = 283. This keeps the
    // progress bar moving during the load.
    EXPECT_EQ(box.engine->SyncCount() - syncsBefore, 283u);
    EXPECT_TRUE(box.context.ImageLoadQueue.empty());
    // The queue is used up and the bar has removed itself by the time LoadUiImages returns.
    EXPECT_TRUE(box.context.ProgressBarTable.empty());
    // 34 fixed and 249 flag requests; "flag_EE" and "flag_EG" come twice.
    EXPECT_EQ(box.context.ImageTable.size(), basicImages + 283 - 2);
    std::set<std::string> names;
    for (const ImageEntry& entry : box.context.ImageTable) {
        // Inserting a name that is already in the set returns false in second, so this reports the
        // duplicate by name.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    }
    EXPECT_FALSE(box.log->Contains("cannot"));
}

TEST_F(InterfaceImages, FixedImagesComeFromTheirFilesWithTheirFilters) {
    using platform::Filter;
    struct Case {
        const char* name;
        const char* file;
        Filter filter;
    };
    for (const Case& c : {Case{"lcd_c_su", "lcd_c_su.png", Filter::nearest},
                          Case{"scan_giu", "scan_giu.png", Filter::linear},
                          Case{"lcd_spento", "lcd_off.png", Filter::nearest},
                          Case{"talk_off", "talk_off.png", Filter::linear},
                          Case{"talk_rec", "talk_rec.png", Filter::linear},
                          Case{"talk_blu", "talk_blu.png", Filter::nearest},
                          Case{"talk_arancione", "talk_arancione.png", Filter::nearest},
                          Case{"talk_verde", "talk_verde.png", Filter::nearest},
                          Case{"toggle_su", "toggle_camera_su.png", Filter::linear},
                          Case{"toggle_giu", "toggle_camera_giu.png", Filter::linear},
                          Case{"volume", "vol_sprite_2.png", Filter::linear},
                          Case{"switch_verde", "switch_verde.png", Filter::nearest}}) {
        SCOPED_TRACE(c.name);
        const platform::EngineImage& image = box.ImageNamed(c.name);
        EXPECT_EQ(image.file, c.file);
        EXPECT_EQ(image.magFilter, c.filter);
        // Both directions are checked, since a sprite may be drawn larger or smaller than its
        // image.
        EXPECT_EQ(image.minFilter, c.filter);
        EXPECT_FALSE(image.placeholder);
    }
}

TEST_F(InterfaceImages, EveryFlagRowNamesTheImageOfItsOwnFile) {
    for (const CountryFlag& row : box.context.FlagTable) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.imageName, "flag_" + row.code);
        const platform::EngineImage& image = box.ImageNamed(row.imageName);
        // The repeated codes share one image, so this holds only while their rows also name the
        // same file.
        EXPECT_EQ(image.file, row.file);
        EXPECT_EQ(image.magFilter, platform::Filter::nearest);
    }
    // These files do not follow from the code in one fixed way, and letter case counts: "OM" uses
    // PA.png, while the lower-case "pa" uses pe.png.
    EXPECT_EQ(box.ImageNamed("flag_OM").file, "PA.png");
    EXPECT_EQ(box.ImageNamed("flag_pa").file, "pe.png");
    EXPECT_EQ(box.ImageNamed("flag_BHO").file, "bho.png");
    // BHO is the last flag requested, so its image closes the table.
    EXPECT_EQ(box.context.ImageTable.back().name, "flag_BHO");
}

}  // namespace
}  // namespace velmora
