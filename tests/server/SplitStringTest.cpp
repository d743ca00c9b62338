/*
 * Checks SplitString against a table: n separators found give n + 1 pieces, empty ones included,
 * while an empty separator gives no pieces at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SplitString.h"

namespace velmora {
namespace {

TEST(SplitString, PiecesBetweenTheOccurrences) {
    struct Case {
        std::string separator;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Neighbouring separators and those at either end leave empty pieces, so later fields keep
    // their position: in "B|R77R||R77R|3" the "3" stays the third piece.
    const std::vector<Case> cases = {
        {"|R77R|", "no separator here", {"no separator here"}},
        {"|R77R|", "", {""}},
        {"|R77R|", "B|R77R|3|R77R|", {"B", "3", ""}},
        {"|R77R|", "B|R77R||R77R|3", {"B", "", "3"}},
        {"|R77R|", "|R77R|", {"", ""}},
        {"-", "0-0-0-255", {"0", "0", "0", "255"}},
        {"aa", "aaa", {"", "a"}},  // left to right, no overlap
        {"|--|", "news|--|x|--|y", {"news", "x", "y"}},
        {"|r77r|", "B|R77R|3", {"B|R77R|3"}},  // case matters
        {"|R77R|", "B|R77R", {"B|R77R"}},      // a separator cut off by the end is no match
        {"", "anything", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitString(c.separator, c.text), c.pieces)
            << "'" << c.text << "' on '" << c.separator << "'";
    }
}

}  // namespace
}  // namespace velmora
