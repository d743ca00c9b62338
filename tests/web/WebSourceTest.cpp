/*
 * Checks the text handling that prepares a web page: reducing addresses to origins, resolving
 * references, cutting out the body's markup, and collecting the fonts a page declares. The last
 * test then follows such declarations on to a font file, looking in the bundle or among the
 * system's fonts. Each input stands beside its expected result, and nothing is loaded over the
 * network.
 */
#include <gtest/gtest.h>

#include "platform/views/FontFiles.h"
#include "platform/views/web/PageSource.h"
#include "platform/views/web/WebAddress.h"

namespace velmora::platform {
namespace {

// An origin keeps the scheme, host and any port other than the default, with scheme and host in
// lower case; a user name and password are dropped. An address that is not http or https has no
// origin.
TEST(WebAddress, OriginsAndResolvedAddresses) {
    EXPECT_EQ(OriginOf("http://127.0.0.1:8080/EuLeS/velmora_eula.html"), "http://127.0.0.1:8080");
    EXPECT_EQ(OriginOf("HTTP://Host.Example:80/x"), "http://host.example");
    EXPECT_EQ(OriginOf("http://user:pw@127.0.0.1:8080"), "http://127.0.0.1:8080");
    EXPECT_EQ(OriginOf("file:///etc/passwd"), std::nullopt);
    EXPECT_EQ(OriginOf(""), std::nullopt);

    struct Case {
        const char* base;
        const char* reference;
        std::optional<std::string> resolved;
    };
    // A relative reference replaces what follows the last slash of the base's path, and the base's
    // query goes with it. The "../" stays in the result unresolved, while a fragment is cut off.
    // With an empty base only a full address can be resolved.
    const Case cases[] = {
        {"http://h:1/a/page.html", "img.png", "http://h:1/a/img.png"},
        {"http://h:1/a/page.html?q=1", "../b.png", "http://h:1/a/../b.png"},
        {"http://h:1/a/page.html", "/b.png#top", "http://h:1/b.png"},
        {"http://h:1/a/page.html", "//other/c.png", "http://other/c.png"},
        {"http://h:1", "c.png", "http://h:1/c.png"},
        {"http://h:1/a/", "https://x/y.png", "https://x/y.png"},
        {"", "http://h:1/y.png", "http://h:1/y.png"},
        {"", "y.png", std::nullopt},
        {"http://h:1/", "javascript:alert(1)", std::nullopt},
        {"http://h:1/", "data:image/png;base64,AAAA", std::nullopt},
        {"http://h:1/", "file:///etc/passwd", std::nullopt},
        {"http://h:1/", "  ", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveAddress(c.base, c.reference), c.resolved)
            << c.base << " + " << c.reference;
    }
}

TEST(PageSource, TheBodysMarkupStandsAsLoaded) {
    struct Case {
        const char* html;
        const char* body;
    };
    // The markup is returned as written: entities stay encoded and unclosed paragraphs stay
    // unclosed. Without a body tag, what follows the head is taken.
    const Case cases[] = {
        {"<head><style>p{}</style></head><p><b>anna</b>: ciao &amp; a</p>",
         "<p><b>anna</b>: ciao &amp; a</p>"},
        {"<head></head>Loading...", "Loading..."},
        {"<html><body class='x'>\n<p>one<p>two</body></html>", "\n<p>one<p>two"},
        {"<head><title>t</title></head>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BodyMarkup(c.html), c.body) << c.html;
    }
}

TEST(PageSource, FontFacesOnPlainFileNamesAreDeclared) {
    // Two of the six rules count. The others name a full address or a path with directories, stand
    // outside a style element, or sit in a tag whose name merely begins with "style". Kept family
    // names are put in lower case.
    const auto declared = DeclaredFonts(
        "<style>@font-face { font-family: \"Retro One\"; src: local('x'), url(\"Retro.ttf\") }"
        "@FONT-FACE { font-family: Far; src: url(http://elsewhere/far.ttf) }"
        "@font-face { font-family: Up; src: url(../../etc/x.ttf) }</style>"
        "<p>@font-face { font-family: Body; src: url(Body.ttf) }</p>"
        "<STYLE type='text/css'>@font-face { font-family: 'Two'; src: url(Two.ttf) }</STYLE>"
        "<stylex>@font-face { font-family: X; src: url(X.ttf) }</stylex>");
    EXPECT_EQ(declared, (FontFiles::Declared{{"retro one", "Retro.ttf"}, {"two", "Two.ttf"}}));
}

TEST(FontFiles, FamiliesMapToTheBundlesOrDebiansFonts) {
    const FontFiles files("/bundle");
    const FontFiles::Declared declared{{"retro", "Retro.ttf"}, {"sneaky", "../x.ttf"}};
    struct Case {
        const char* family;
        bool bold;
        const char* path;
        bool embolden;
    };
    // Families are tried in order, without regard to case or quotes. A bold request sets embolden
    // when only one bundled file exists, as for Commodore, but not where a bold file is found. A
    // declared path that leaves the bundle is ignored, and the fallback font is used.
    const Case cases[] = {
        {"\"Commodore\"", false, "/bundle/Commodore.ttf", false},
        {"commodore", true, "/bundle/Commodore.ttf", true},
        {"'Retro', serif", false, "/bundle/Retro.ttf", false},
        {"Sneaky", false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
        {"Helvetica", false, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
         false},
        {"Unknown, Helvetica", true, "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
         false},
        {"", true, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false},
        {"Arial, sans-serif", false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
    };
    for (const Case& c : cases) {
        const FontFile file = files.FileFor(c.family, c.bold, false, declared);
        EXPECT_EQ(file.path, c.path) << c.family;
        EXPECT_EQ(file.embolden, c.embolden) << c.family;
    }
}

}  // namespace
}  // namespace velmora::platform
