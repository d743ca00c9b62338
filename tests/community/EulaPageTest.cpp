#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "community/eula/EulaPage.h"
#include "core/ViewTags.h"
#include "platform/types/ScreenGeometry.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/ShellHarness.h"
#include "tests/support/StandInServer.h"

namespace velmora {
namespace {

class EulaBox {
  public:
    EulaBox(const std::string& webHost, int screenClass)
        : harness({}, SettingsFor(webHost, screenClass)) {
        harness.Launch();
        const auto geometry = platform::GeometryForScreenClass(screenClass);
        harness.context.AppState.screenLong = geometry.longSide;
        harness.context.AppState.screenShort = geometry.shortSide;
    }

    // Static because the constructor calls it while harness is still being built.
    static Settings SettingsFor(const std::string& webHost, int screenClass) {
        Settings settings;
        settings.webHost = webHost;
        settings.serverUrl = webHost + "/VelmoraWrapper/Velmora.php";
        settings.screenClass = screenClass;
        settings.bundleDir = VELMORA_BUNDLE_DIR;
        return settings;
    }

    // Looked up anew at each call, so null means that no web view carries the tag now, which is
    // how the tests see a removal.
    platform::WebView* Page() {
        return dynamic_cast<platform::WebView*>(harness.shell.views.ViewWithTag(EulaViewTag));
    }

    testing::ShellHarness harness;
};

// Pixels of the picture drawn for the page that are dark, as text on its light page.
int DarkPixels(platform::WebView& page) {
    testing::RecordingCanvas canvas;
    page.Draw(canvas, page.frame);
    for (const auto& picture : canvas.pictures) {
        if (picture.owner == &page && picture.frame) {
            int dark = 0;
            const auto& rgba = picture.frame->rgba;
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                // Transparent black, 0, 0, 0 with alpha 0, would pass the colour limits alone; the
                // alpha limit keeps it out of the count.
                dark +=
                    rgba[i] < 100 && rgba[i + 1] < 100 && rgba[i + 2] < 100 && rgba[i + 3] > 200;
            }
            return dark;
        }
    }
    return 0;
}

TEST(EulaPage, TheAgreementFromTheServerFillsTheBorderedFrameOverTheButtons) {
    testing::StandInServer stand;
    ASSERT_TRUE(stand.started);
    struct Case {
        int screen;
        platform::Rect frame;
    };
    // The width is the long side less 16 at either edge: 480 - 32 = 448, 568 - 32 = 536, 1024 - 32
    // = 992.
    for (Case c : {Case{480, {16, 32, 448, 256}}, Case{568, {16, 32, 536, 256}},
                   Case{1024, {16, 32, 992, 640}}}) {
        SCOPED_TRACE(c.screen);
        EulaBox box(stand.WebHost(), c.screen);
        // With two views already there, index 1 below means the page went in between them; added
        // at the end it would be at index 2.
        auto behind = std::make_shared<platform::View>();
        box.harness.shell.views.MainView().AddSubview(behind);
        box.harness.shell.views.MainView().AddSubview(std::make_shared<platform::View>());
        box.harness.shell.viewController.MostraEula();
        platform::WebView* page = box.Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->frame.x, c.frame.x);
        EXPECT_EQ(page->frame.y, c.frame.y);
        EXPECT_EQ(page->frame.width, c.frame.width);
        EXPECT_EQ(page->frame.height, c.frame.height);
        EXPECT_EQ(box.harness.shell.views.MainView().Subviews()[1].get(), page);
        EXPECT_EQ(page->borderWidth, 3);
        EXPECT_EQ(page->borderColour.r, 255);
        EXPECT_EQ(page->borderColour.g, 0);
        EXPECT_EQ(page->cornerRadius, 5);

        ASSERT_TRUE(box.harness.FramesUntil([&] { return page->ShowsPage(); }));
        EXPECT_NE(page->EvaluateScript("document.body.innerHTML").find("Velmora user agreement"),
                  std::string::npos);
        EXPECT_GT(DarkPixels(*page), 2000) << "a page of text a person can read";
    }
}

TEST(EulaPage, AServerThatIsDownLeavesTheBorderedViewEmptyAndTheButtonsFree) {
    // The server lives only inside the block, which leaves an address of the right form with
    // nothing answering.
    std::string gone;
    {
        testing::StandInServer stand;
        ASSERT_TRUE(stand.started);
        gone = stand.WebHost();
    }
    EulaBox box(gone, 568);
    box.harness.shell.viewController.MostraEula();
    platform::WebView* page = box.Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(box.harness.FramesUntil([&] { return box.harness.log->Contains("web page"); }));
    EXPECT_FALSE(page->ShowsPage());
    testing::RecordingCanvas canvas;
    page->Draw(canvas, page->frame);
    EXPECT_TRUE(canvas.pictures.empty());
    EXPECT_EQ(canvas.strokes.size(), 1u) << "the border alone";
    EXPECT_EQ(box.harness.shell.views.TopAlert(), nullptr) << "no message";

    // Accept or decline removes it, also while a load is still under way.
    box.harness.shell.viewController.CancellaView(EulaViewTag);
    EXPECT_EQ(box.Page(), nullptr);
    box.harness.shell.viewController.MostraEula();
    box.harness.shell.viewController.CancellaView(EulaViewTag);
    // The condition never holds, so frames run for the full 300 milliseconds and a load that ends
    // late has its chance to bring the view back.
    box.harness.FramesUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(box.Page(), nullptr);
}

}  // namespace
}  // namespace velmora
