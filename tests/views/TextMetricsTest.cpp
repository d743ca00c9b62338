/*
 * Checks how text is split into lines, using estimated character widths so that the expected
 * breaks do not depend on a font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/views/TextMetrics.h"

namespace velmora::platform {
namespace {

TEST(WrapText, BreaksAtLineFeedsThenBetweenWordsThenInsideAWordTooWideForALine) {
    // The estimate at size 10: six points a character.
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Width 60 holds ten characters: "Check your" fits exactly, while "An error as" needs 66 and
    // breaks. The accented letters take two bytes each but count as one character, so five fit in
    // 30.
    const std::vector<Case> cases{
        {"An error as occured.\nCheck your mic.",
         60,
         {"An error", "as", "occured.", "Check your", "mic."}},
        {"two  spaces\r\n\nfeed", 60, {"two spaces", "", "feed"}},
        {"Velmoravelmora", 30, {"Velmo", "ravel", "mora"}},
        {"\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9\xC3\xA0\xC3\xA8",  // seven accented letters
         30,
         {"\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9", "\xC3\xA0\xC3\xA8"}},
        {"", 30, {""}},
    };
    EstimatedTextMetrics metrics;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(WrapText(test.text, test.width, 10, metrics), test.lines);
    }
}

}  // namespace
}  // namespace velmora::platform
