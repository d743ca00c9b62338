/*
 * Checks a web view by what it paints: most tests here load HTML into a view on a test screen,
 * draw one frame, then search the pixels for the strong colours given to each piece of the page.
 * The colour predicates feed the screen's search, whose found edges are compared with positions
 * worked out from the CSS. Tests of fetching use a local page server and run the screen until a
 * condition holds, because those loads finish later. Pixels are read after a call to Frame, so a
 * changed page or scroll position needs a new frame before it is measured.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>

#include "tests/web/WebFixture.h"

namespace velmora::testing {
namespace {

using platform::Rect;

// The limits leave room for letter edges blended with what lies behind them, while #e00000 (224,
// 0, 0) passes easily. The magenta box behind the view (255, 0, 255) fails on blue, so it never
// counts as text.
bool Reddish(SDL_Color c) {
    return c.r > 160 && c.g < 90 && c.b < 90;
}
bool Bluish(SDL_Color c) {
    return c.b > 160 && c.r < 90 && c.g < 90;
}
// The lower limit of 140 takes in #00c000 (192) and rgb(0, 200, 0) as well as pure green. Yellow
// fails on red and cyan fails on blue, so the table cells are not mistaken for the list.
bool Greenish(SDL_Color c) {
    return c.g > 140 && c.r < 90 && c.b < 90;
}
// Each channel may be off by at most 7. The channels widen to int before the subtraction, so 0 -
// 255 gives -255 and not a wrapped byte.
bool Is(SDL_Color c, int r, int g, int b) {
    return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
}

// Makes an opaque picture of one colour in memory, so that the page server can hand out images
// without files on disk.
std::string Png(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {r, g, b, 255});
    }
    std::string png;
    // The last argument is the length of a row in bytes: 40 pixels of 4 channels make 160.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            // The encoder takes a plain function pointer, so the lambda captures nothing and
            // reaches the string through the context pointer. The size is passed along because PNG
            // data holds zero bytes.
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

TEST(WebView, HeadingParagraphListAndTableAreLaidOutInOrderOverTheBox) {
    WebScreen screen(1024, 768, 1);
    auto view = screen.AddWebView({100, 50, 400, 300});
    view->LoadHtml(
        "<h1 style='margin:0;color:#e00000'>Heading</h1>"
        "<p style='margin:0;color:#0000e0'>A paragraph of words that goes on long enough to "
        "wrap onto a second line inside the four hundred pixels of the view.</p>"
        "<ul style='margin:0;color:#00c000'><li>An item</li></ul>"
        "<table style='border-spacing:0'><tr><td style='background:#ffff00;width:60px;"
        "height:20px'></td><td style='background:#00ffff;width:60px;height:20px'></td></tr>"
        "</table>");
    screen.Frame();

    // The view's own rectangle, in pixels. At scale 1 points and pixels agree, so the same numbers
    // serve for both.
    const SDL_Rect page{100, 50, 400, 300};
    const auto heading = screen.Where(Reddish, page);
    const auto paragraph = screen.Where(Bluish, page);
    const auto list = screen.Where(Greenish, page);
    const auto yellow = screen.Where([](SDL_Color c) { return Is(c, 255, 255, 0); }, page);
    const auto cyan = screen.Where([](SDL_Color c) { return Is(c, 0, 255, 255); }, page);
    // The edges mean nothing for a colour that was not found, so the test stops here in that case.
    ASSERT_TRUE(heading.Found() && paragraph.Found() && list.Found() && yellow.Found() &&
                cyan.Found());
    // body's margin of 8 pixels, then each block under the one before.
    EXPECT_GE(heading.left, 108);
    // The few pixels of slack allow for the blank space that a letter has before its first stroke.
    EXPECT_LT(heading.left, 112);
    EXPECT_GT(heading.bottom - heading.top, 20) << "a heading is set at twice the size";
    EXPECT_GT(paragraph.top, heading.bottom);
    EXPECT_GT(paragraph.bottom - paragraph.top, 24) << "the paragraph wraps onto a second line";
    // The text must end inside the right margin: 100 + 400 - 8 is 492, the last column allowed
    // here.
    EXPECT_LT(paragraph.right, 500 - 8 + 1);
    EXPECT_GT(list.top, paragraph.bottom);
    EXPECT_GT(list.left, 108 + 10) << "the list marker is indented";
    EXPECT_LT(list.left, 108 + 40) << "the marker stands before the item's indented text";
    EXPECT_GT(yellow.top, list.bottom);
    EXPECT_EQ(yellow.top, cyan.top) << "the cells of a row side by side";
    EXPECT_EQ(yellow.left, 108);
    EXPECT_EQ(cyan.left, 108 + 60);
    EXPECT_EQ(yellow.bottom - yellow.top + 1, 22) << "20 pixels high, and a pixel of padding";
    SDL_Color backdrop = screen.Pixel(400, 300);
    EXPECT_TRUE(Is(backdrop, 255, 0, 255)) << "the page has no background: the box shows through";
}

// The Commodore face is monospaced: after ten i or ten m the next letter stands in the
// same column.
int WidthDifference(WebScreen& screen, const std::string& head) {
    // The same letter m is measured in both rows, so its own blank edge cancels out. What remains
    // is ten times the difference between the advances of m and i, which is 0 in a monospaced
    // font.
    auto view = screen.AddWebView({0, 0, 500, 200});
    view->LoadHtml(head +
                   "<div>iiiiiiiiii<span style='color:#e00000'>m</span></div>"
                   "<div>mmmmmmmmmm<span style='color:#0000e0'>m</span></div>");
    screen.Frame();
    const auto afterNarrow = screen.Where(Reddish, {0, 0, 500, 200});
    const auto afterWide = screen.Where(Bluish, {0, 0, 500, 200});
    // The helper is called several times on one screen, and a view left behind would share the
    // rectangle with the next one.
    view->RemoveFromParent();
    return afterWide.left - afterNarrow.left;
}

TEST(WebView, TheChatHeadsFontFaceSetsTheTextInTheChatFont) {
    WebScreen screen(1024, 768, 1);
    const std::string chatHead =
        "<head><style type=\"text/css\">@font-face { font-family:\"Commodore\";font-style: "
        "normal;src: url(Commodore.ttf); src: local(\"Commodore 64 Pixelized\"), "
        "url(\"Commodore.ttf\") format(\"truetype\");}body { font-family: \"Commodore\"; "
        "font-size:12px; text-shadow: 1px 1px black; background-color:transparent; "
        "}</style></head>";
    // A family name of its own shows that the file in src chooses the font, not the word
    // Commodore. With no shadow on the letters the difference can be exactly 0.
    const std::string renamed =
        "<head><style>@font-face { font-family: 'Pixels'; src: url('Commodore.ttf'); }"
        "body { font-family: 'Pixels'; font-size: 12px }</style></head>";
    // The control case: without a font face the text must come out proportional, or the two checks
    // before it would prove nothing.
    const std::string plain = "<head><style>body { font-size: 12px }</style></head>";

    // Within a pixel: the head's shadow darkens an edge of the letters.
    EXPECT_LE(std::abs(WidthDifference(screen, chatHead)), 1);
    EXPECT_EQ(WidthDifference(screen, renamed), 0) << "any family declared on the bundle's font";
    // More than 30 pixels over ten letters means that m advances over 3 pixels further than i.
    EXPECT_GT(WidthDifference(screen, plain), 30) << "DejaVu Sans otherwise";
}

TEST(WebView, TheBodysTextShadowLiesUnderTheText) {
    WebScreen screen(1024, 768, 1);
    auto view = screen.AddWebView({0, 0, 300, 100});
    view->LoadHtml(
        "<body style='text-shadow: 3px 2px rgb(0, 200, 0); color: #e00000; margin: 0; "
        "font-size: 32px'>HH</body>");
    screen.Frame();
    const auto text = screen.Where(Reddish, {0, 0, 300, 100});
    const auto shadow = screen.Where(Greenish, {0, 0, 300, 100});
    ASSERT_TRUE(text.Found() && shadow.Found());
    // Text and shadow have the same shape, so their far edges differ by exactly the offset. The
    // right and bottom edges are compared because there the shadow sticks out from under the text.
    EXPECT_EQ(shadow.right - text.right, 3);
    EXPECT_EQ(shadow.bottom - text.bottom, 2);
}

TEST(WebView, AnswersTheThreeScriptsFromTheDocument) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        WebScreen screen(568, 320, scale);
        auto view = screen.AddWebView({0, 0, 200, 100});
        EXPECT_EQ(view->EvaluateScript("document.body.innerHTML"), "") << "no page yet";

        // The entity has to come back as &amp; and the head has to be left out, since the answer
        // is compared with this exact text.
        const std::string body =
            "<div style='height:500px'>a &amp; b</div><div style='height:40px;"
            "background:#00ff00'></div>";
        view->LoadHtml("<head><style>body{margin:0}</style></head>" + body);
        EXPECT_EQ(view->EvaluateScript("document.body.innerHTML"), body);
        // Page lengths are device pixels and the answer is in points: 500 + 40 is 540 at scale 1
        // and 270 at scale 2.
        const int height = static_cast<int>(540 / scale);
        EXPECT_EQ(view->EvaluateScript("document.body.offsetHeight;"), std::to_string(height));

        EXPECT_EQ(view->EvaluateScript("window.scrollTo(0, " + std::to_string(height) + ");"), "");
        // Asking for the full height is cut to the last full view: 540 - 100 is 440 at scale 1,
        // and 270 - 100 is 170 at scale 2.
        EXPECT_EQ(view->ScrollOffset(), height - 100) << "as far as the page goes";
        screen.Frame();
        const auto green = screen.Where(Greenish, screen.Whole());
        ASSERT_TRUE(green.Found());
        EXPECT_EQ(green.bottom + 1, static_cast<int>(100 * scale)) << "the end is in view";

        EXPECT_EQ(view->EvaluateScript("window.scrollTo(0, -5);"), "");
        EXPECT_EQ(view->ScrollOffset(), 0);
        // Near misses of the known scripts: the last two differ from answered ones by the missing
        // semicolon, so the text has to match to the end.
        for (const char* other : {"document.title", "alert(1)", "window.scrollTo(0, 5)",
                                  "document.body.offsetHeight"}) {
            EXPECT_EQ(view->EvaluateScript(other), "") << other;
        }
        // Had the scrollTo without a semicolon been obeyed, the offset would now be 5.
        EXPECT_EQ(view->ScrollOffset(), 0);
    }
}

TEST(WebView, APageThatCannotBeFetchedLeavesTheBorderedViewEmpty) {
    WebScreen screen(1024, 768, 1);
    PageServer server;
    server.Serve("/page", "<body style='background:#00ff00'>here</body>", "text/html");
    server.Start();
    auto view = screen.AddWebView({16, 32, 300, 200});
    view->borderColour = {255, 0, 0, 255};
    view->borderWidth = 3;
    view->cornerRadius = 5;
    int finished = 0;
    view->didFinishLoad = [&](platform::WebView&) { ++finished; };

    view->LoadUrl(server.Origin() + "/page");
    ASSERT_TRUE(screen.RunUntil([&] { return finished == 1; }));
    screen.Frame();
    EXPECT_TRUE(Is(screen.Pixel(160, 130), 0, 255, 0));

    // Two ways to fail: a running server without that page, and a port where no server is expected
    // to answer.
    for (const std::string& address :
         {server.Origin() + "/missing", std::string("http://127.0.0.1:9/page")}) {
        SCOPED_TRACE(address);
        view->LoadUrl(address);
        // A failed load does not call didFinishLoad, so the wait is for the old page to go. The
        // final count of 1 confirms it.
        ASSERT_TRUE(screen.RunUntil([&] { return !view->ShowsPage(); }));
        screen.Frame();
        EXPECT_TRUE(Is(screen.Pixel(160, 130), 255, 0, 255)) << "empty: the box shows through";
        // The left border covers columns 16 to 18, and row 130 is far from the rounded corners.
        EXPECT_TRUE(Is(screen.Pixel(17, 130), 255, 0, 0)) << "the border stays";
        EXPECT_EQ(view->EvaluateScript("document.body.innerHTML"), "");
    }
    EXPECT_EQ(finished, 1);
}

TEST(WebView, ScriptsDoNotRunLinksAreNotFollowedAndOnlyTheOwnHostsImagesAreFetched) {
    WebScreen screen(1024, 768, 1);
    PageServer server;
    server.Serve("/own.png", Png(40, 30, 0, 200, 0), "image/png");
    server.Serve("/other.png", Png(40, 30, 255, 0, 0), "image/png");
    server.Start();
    // The second image comes from the same server under another host name, so a wrong fetch would
    // appear in its list of paths. The third is not served, which gives its onerror handler a
    // reason to run, and a script that ran would ask for /ran.
    const std::string page =
        "<body style='margin:0'>"
        "<script>document.body.innerHTML = 'gone'; fetch('/ran');</script>"
        "<a href='/followed' style='display:block;height:50px'>a link</a>"
        "<img src='/own.png'><img src='http://localhost:" +
        std::to_string(server.Port()) +
        "/other.png'><img src='/ran.png' onerror=\"fetch('/ran')\"></body>";
    // Served only after the start, because the page's text contains the port.
    server.Serve("/page", page, "text/html");
    auto view = screen.AddWebView({0, 0, 400, 300});
    int finished = 0;
    view->didFinishLoad = [&](platform::WebView&) { ++finished; };

    view->LoadUrl(server.Origin() + "/page");
    ASSERT_TRUE(screen.RunUntil([&] { return finished == 1; }));
    screen.Frame();
    // A tap and a drag on the link.
    screen.views.Touch(platform::TouchPhase::Began, {20, 20});
    screen.views.Touch(platform::TouchPhase::Moved, {20, 25});
    screen.views.Touch(platform::TouchPhase::Ended, {20, 25});
    screen.views.Touch(platform::TouchPhase::Began, {20, 20});
    screen.views.Touch(platform::TouchPhase::Ended, {20, 20});
    // The condition never holds, so this runs the full 200 milliseconds and gives a followed link
    // time to reach the server.
    screen.RunUntil([] { return false; }, std::chrono::milliseconds(200));
    screen.Frame();

    auto paths = server.Paths();
    // The images may be asked for in either order.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/own.png", "/page", "/ran.png"}))
        << "the page and its own host's images, nothing else";
    const auto image = screen.Where(Greenish, screen.Whole());
    ASSERT_TRUE(image.Found()) << "the own host's image is shown";
    EXPECT_EQ(image.bottom - image.top + 1, 30);
    EXPECT_EQ(image.top, 50);
    EXPECT_FALSE(screen.Where(Reddish, screen.Whole()).Found());
    EXPECT_NE(view->EvaluateScript("document.body.innerHTML"), "gone");
    const int height = std::stoi(view->EvaluateScript("document.body.offsetHeight;"));
    EXPECT_GE(height, 80) << "the link's block and the row of images";
    // The link's 50 pixels and the image's 30 make 80. The slack covers the space a line keeps
    // below images standing on its baseline, but not another line of text.
    EXPECT_LT(height, 80 + 16) << "and no line of the script's text";
    EXPECT_EQ(finished, 1);
}

TEST(WebView, DraggingAndTheWheelScrollThePage) {
    WebScreen screen(1024, 768, 1);
    auto view = screen.AddWebView({0, 0, 300, 100});
    view->LoadHtml("<div style='height:1000px'></div>");
    screen.views.Touch(platform::TouchPhase::Began, {50, 80});
    screen.views.Touch(platform::TouchPhase::Moved, {50, 30});
    screen.views.Touch(platform::TouchPhase::Ended, {50, 30});
    // The finger goes from 80 up to 30, which moves the page by 50, well short of its end.
    EXPECT_EQ(view->ScrollOffset(), 50) << "the page follows the finger";
    EXPECT_TRUE(screen.views.Wheel({50, 50}, -1));
    EXPECT_GT(view->ScrollOffset(), 50) << "the wheel towards the user shows what is below";
    EXPECT_FALSE(screen.views.Wheel({600, 50}, -1)) << "outside the view";
}

}  // namespace
}  // namespace velmora::testing
