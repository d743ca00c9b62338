/*
 * Pins down the JSON reader and its helpers: which texts are accepted, which values they give, how
 * deep they may nest, how trees are released, and how wide text is compared and narrowed. Many
 * cases go through Parse, which turns each byte into one wide character and hands JsonParse a
 * zero-terminated text; a null result means the text was refused. Others build trees from values
 * in memory, or call ParseJsonArray, which takes the bytes as they are and answers with the
 * elements of an array root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "community/json/Json.h"

namespace velmora {
namespace {

// Each byte as the wide character of the same value.
std::wstring Widen(std::string_view text) {
    std::wstring wide;
    for (const char c : text) {
        // Where char is signed, the byte 0xC3 is negative, and without the step through unsigned
        // char it would widen to some other character than 0xC3.
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

// The wide copy is gone when this returns, so the tests rely on the tree not pointing into it.
// Only a pointer is passed, so a zero byte inside the text would end it there.
JsonValuePtr Parse(std::string_view text) {
    const std::wstring wide = Widen(text);
    return JsonParse(wide.c_str());
}

struct TextCase {
    const char* text;
    bool accepted;
};

TEST(JsonReader, AcceptsTheStandardGrammarWithLiteralsInAnyCase) {
    const TextCase cases[] = {
        {"[]", true},
        {"[ \t\r\n]", true},
        {"{}", true},
        {"{ \n }", true},
        {" \t[1]\r\n ", true},
        {"[1, \"x\", null, [true, {}], {\"a\": false}]", true},
        {"-0", true},
        {"0", true},
        {"0.5", true},
        {"1E+2", true},
        {"1e-2", true},
        {"25E5", true},
        {"TRUE", true},
        {"False", true},
        {"nUlL", true},
        {"\"a\tb\"", true},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"", true},
        {"", false},
        {" \t ", false},
        {"[1,]", false},
        {"{\"a\":1,}", false},
        {"[,1]", false},
        {"[,]", false},
        {"{,}", false},
        {"01", false},
        {"[01]", false},
        {"1.", false},
        {"1.e5", false},
        {".5", false},
        {"1e", false},
        {"1E+", false},
        {"+1", false},
        {"-", false},
        {"-a", false},
        {"[1] x", false},
        {"[1][2]", false},
        {"\"a\nb\"", false},
        {"\"\\u00g9\"", false},
        {"\"\\u00\"", false},
        {"\"\\u", false},
        {"\"\\x\"", false},
        {"\"abc", false},
        {"[1", false},
        {"[1 2]", false},
        {"{\"a\"", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":1 \"b\":2}", false},
        {"tru", false},
        {"truex", false},
        {"[nul]", false},
        {"]", false},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Parse(c.text) != nullptr, c.accepted) << c.text;
    }
}

TEST(JsonReader, LiteralsInCapitalsAreTheirValues) {
    const JsonValuePtr value = Parse("[TRUE, FaLsE, NULL]");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->array().size(), 3u);
    EXPECT_EQ(value->array()[0]->type(), JsonType::Boolean);
    EXPECT_TRUE(value->array()[0]->boolean());
    EXPECT_EQ(value->array()[1]->type(), JsonType::Boolean);
    EXPECT_FALSE(value->array()[1]->boolean());
    EXPECT_EQ(value->array()[2]->type(), JsonType::Null);
}

TEST(JsonReader, NumbersFollowTheDigitArithmetic) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct NumberCase {
        // A std::string because the last row is built at run time.
        std::string text;
        double value;
    };
    // Some rows have parts that overflow although the whole does not: 1 with 400 zeros is beyond
    // the range of a double, yet with e-400 the value is 1, and 1e310 is infinite, yet 0.0001e310
    // is 1e306.
    const NumberCase cases[] = {
        {"12", 12},
        {"12.5", 12.5},
        {"-41.25", -41.25},
        {"1E2", 100},
        {"1e+2", 100},
        {"25e-1", 2.5},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0e999", 0},
        {"1e99999999999999999999", inf},
        // Each fraction digit weighs 0.1 multiplied once more: not the nearest double.
        {"0.3", 3 * 0.1},
        {"0.0001e310", 1e306},
        {"1" + std::string(400, '0') + "e-400", 1},
    };
    for (const NumberCase& c : cases) {
        const JsonValuePtr value = Parse(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->type(), JsonType::Number) << c.text;
        // Infinity and zero are compared exactly: inf - inf is NaN, which is within no tolerance,
        // and a tolerance relative to zero would be zero.
        if (std::isinf(c.value) || c.value == 0) {
            EXPECT_EQ(value->number(), c.value) << c.text;
        } else {
            // The tolerance grows with the value: 1.25e-14 for 12.5, but 1e291 for 1e306.
            EXPECT_NEAR(value->number(), c.value, std::abs(c.value) * 1e-15) << c.text;
        }
        // Equality cannot tell -0 from 0, so the sign is checked by itself.
        EXPECT_FALSE(std::signbit(value->number()) != std::signbit(c.value)) << c.text;
    }
    // Shows that the two really are different doubles: 3 * 0.1 gives 0.30000000000000004.
    EXPECT_NE(0.3, 3 * 0.1);

    const JsonValuePtr minusZero = Parse("-0");
    ASSERT_TRUE(minusZero);
    EXPECT_EQ(minusZero->number(), 0);
    EXPECT_TRUE(std::signbit(minusZero->number()));
}

TEST(JsonReader, EscapesGiveTheirCharacters) {
    const JsonValuePtr value =
        Parse("\"\\\"\\\\\\/\\b\\f\\n\\r\\t|\\u00e9|\\u00E9|\\ud83d\\ude00\"");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type(), JsonType::String);
    // The two escapes of a surrogate pair stay two characters.
    EXPECT_EQ(JsonStringOf(*value),
              std::wstring(L"\"\\/\b\f\n\r\t|\u00e9|\u00e9|") + wchar_t(0xD83D) + wchar_t(0xDE00));
    // The temporary tree lives until the end of the full expression, so its text is still there
    // when it is compared.
    EXPECT_EQ(JsonStringOf(*Parse("\"\\u00e9\"")), std::wstring(1, wchar_t(233)));
}

TEST(JsonReader, TheLastOfRepeatedNamesWins) {
    const JsonValuePtr value = Parse("{\"a\": [1], \"b\": 2, \"a\": \"last\"}");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->type(), JsonType::Object);
    // Three members are written and two remain; the later "a" replaces the earlier one although
    // its type differs.
    ASSERT_EQ(value->object().size(), 2u);
    EXPECT_EQ(JsonStringOf(*value->object().at(L"a")), L"last");
    EXPECT_EQ(value->object().at(L"b")->number(), 2);
}

TEST(JsonReader, NestingStopsAtTheLimit) {
    // For example, depth 2 with '[' and ']' around an empty inner text gives "[[]]".
    auto nested = [](int depth, char open, const std::string& inner, char close) {
        return std::string(depth, open) + inner + std::string(depth, close);
    };
    EXPECT_TRUE(Parse(nested(JsonMaxNesting, '[', "", ']')));
    EXPECT_FALSE(Parse(nested(JsonMaxNesting + 1, '[', "", ']')));
    // Far beyond the limit the answer must still be a plain refusal, not an exhausted stack.
    EXPECT_FALSE(Parse(nested(100000, '[', "", ']')));

    std::string objects;
    for (int i = 0; i < JsonMaxNesting; ++i) {
        // Even levels open an object and odd ones an array, so four levels read {"k":[{"k":[ and
        // show that both kinds count towards one limit.
        objects += i % 2 == 0 ? "{\"k\":" : "[";
    }
    std::string closing;
    // Counts down because the innermost level has to be closed first.
    for (int i = JsonMaxNesting - 1; i >= 0; --i) {
        closing += i % 2 == 0 ? "}" : "]";
    }
    EXPECT_TRUE(Parse(objects + "1" + closing));
    EXPECT_FALSE(Parse("[" + objects + "1" + closing + "]"));
}

TEST(JsonReader, ATreeOfAnyDepthIsReleasedWithoutRecursing) {
    JsonValuePtr root = NewJsonArray({});
    for (int i = 0; i < 1000000; ++i) {
        // Wraps the tree so far in a new array of one element, passed as a pointer and a count.
        // After the loop the tree is a million levels deep, far more than the parser would accept.
        root = NewJsonArray({&root, 1});
    }
    // Releasing with one nested call per level would need about a million stack frames here.
    root.reset();
}

TEST(JsonReader, AHeapTreeHoldsParsedTreesAndReleasesThemWithIt) {
    const std::wstring name = L"caf\u00e9";
    JsonMembers members;
    // The text is given as a begin and end pointer, so its length does not depend on a terminator.
    members.emplace(L"name", NewJsonString(name.data(), name.data() + name.size()));
    members.emplace(L"pins", Parse("[[\"Anna\", \"12.5\", \"41.9\"]]"));
    JsonValuePtr elements[] = {JsonValueFromObject(std::move(members)), NewJsonNumber(-2)};
    const JsonValuePtr root = NewJsonArray(elements);

    ASSERT_EQ(root->array().size(), 2u);
    const JsonMembers& object = root->array()[0]->object();
    EXPECT_EQ(object.at(L"name")->string(), name);
    ASSERT_EQ(JsonArrayOf(*object.at(L"pins")).size(), 1u);
    EXPECT_EQ(JsonStringOf(*JsonArrayOf(*JsonArrayOf(*object.at(L"pins"))[0])[0]), L"Anna");
    EXPECT_EQ(root->array()[1]->number(), -2);
    // Asking a number for its members gives an empty collection, not a failure.
    EXPECT_TRUE(root->array()[1]->object().empty());
}

TEST(JsonReader, ATreeReleasedAsItsThreadEndsIsGivenBack) {
    // join() returns only after the thread's thread_local objects are destroyed, so the late
    // release is over before the next lines run. A failing ASSERT_TRUE leaves just the lambda.
    std::thread([] {
        // Made before the memory the thread keeps, so released after that is gone.
        thread_local JsonValuePtr tree;
        tree = Parse("[\"a\", [1, 2], {\"b\": null}]");
        ASSERT_TRUE(tree);
    }).join();
    // Trees read and released one after the other on this thread, the second in what the
    // first kept.
    EXPECT_EQ(ParseJsonArray("[[\"Anna\"]]").size(), 1u);
    EXPECT_EQ(ParseJsonArray("[[\"Anna\"], 2]").size(), 2u);
}

TEST(JsonReader, OnlyAnArrayRootGivesElements) {
    // Another kind of root, a broken text and an empty array all give the same empty result, so a
    // caller cannot tell them apart.
    EXPECT_TRUE(ParseJsonArray("{\"a\": [1]}").empty());
    EXPECT_TRUE(ParseJsonArray("\"[1]\"").empty());
    EXPECT_TRUE(ParseJsonArray("[1,").empty());
    EXPECT_TRUE(ParseJsonArray("[]").empty());

    const auto elements = ParseJsonArray("[[\"Zo\xC3\xAB\", \"12.5\", \"41.9\"], 7]");
    ASSERT_EQ(elements.size(), 2u);
    const auto pin = JsonArrayOf(elements[0]);
    ASSERT_EQ(pin.size(), 3u);
    // Each byte is one character, so the name comes back with the bytes that were sent.
    EXPECT_EQ(JsonStringOf(*pin[0]), (std::wstring{L'Z', L'o', wchar_t(0xC3), wchar_t(0xAB)}));
    EXPECT_EQ(JsonStringToUtf8(JsonStringOf(*pin[0])), "Zo\xC3\xAB");
    EXPECT_EQ(JsonStringToUtf8(JsonStringOf(*pin[2])), "41.9");
    EXPECT_TRUE(JsonArrayOf(elements[1]).empty());
    EXPECT_TRUE(JsonStringOf(elements[1]).empty());
}

TEST(JsonReader, NarrowingWritesWideCharactersAsUtf8) {
    // Character 233 becomes the single byte E9, not the two bytes of UTF-8. That is what lets
    // bytes widened one by one come back unchanged.
    EXPECT_EQ(JsonStringToUtf8(std::wstring(1, wchar_t(233))), "\xE9");
    EXPECT_EQ(JsonStringToUtf8(L"\u20AC"), "\xE2\x82\xAC");
    // The pair is joined into one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which
    // takes four bytes.
    EXPECT_EQ(JsonStringToUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    // A low surrogate without its high half becomes U+FFFD. The expected literal is split because
    // "\xBDa" would be read as one hex escape.
    EXPECT_EQ(JsonStringToUtf8(std::wstring{wchar_t(0xDE00), L'a'}),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(JsonStringToUtf8(Widen(std::string("a\0b", 3))), std::string("a\0b", 3));
}

TEST(JsonReader, CaseBlindComparisonOrdersTheLowerCasedTexts) {
    EXPECT_EQ(CompareWideNoCase(L"TrUe", L"true", 4), 0);
    EXPECT_EQ(CompareWideNoCase(L"trueX", L"true", 4), 0);
    EXPECT_LT(CompareWideNoCase(L"abc", L"abd", 3), 0);
    EXPECT_EQ(CompareWideNoCase(L"abc", L"abd", 2), 0);
    // 'B' sorts before 'a' in ASCII, but 'b' after it.
    EXPECT_GT(CompareWideNoCase(L"B", L"a", 1), 0);
    // '[' and '{' are 0x20 apart, just like 'B' and 'b', so lower-casing by setting that bit alone
    // would make them equal.
    EXPECT_NE(CompareWideNoCase(L"[", L"{", 1), 0);
    EXPECT_LT(CompareWideNoCase(L"tr", L"true", 4), 0);
    // The count is larger than both texts, so the comparison has to stop at their common end.
    EXPECT_EQ(CompareWideNoCase(L"ab", L"AB", 10), 0);
}

}  // namespace
}  // namespace velmora
