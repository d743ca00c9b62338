/*
 * Checks the Base64 encoder, two decoders and the request codec built on Base64. On well-formed
 * text the decoders agree; on broken text Base64Decode stops at the first foreign character, while
 * dataWithBase64EncodedString skips ASCII ones other than = and gives an empty buffer for a byte
 * of 128 or more. DecodeReply follows the stopping behaviour. Random inputs are seeded, with
 * OpenSSL and a plain loop serving as references.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "server/codec/Base64.h"
#include "server/codec/TextCodec.h"

namespace velmora {
namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated from the length and
// seed alone. Zero bytes can occur, so lengths must be passed along and not found by a terminator.
std::string RandomBytes(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// OpenSSL's encoder as an independent reference.
std::string ReferenceBase64(const std::string& bytes) {
    // Base64 takes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
    // terminating zero: 4 bytes need 4 * 2 + 1 = 9. The returned count leaves out that zero, so
    // the resize drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// Places are counted from one, so index 0 is odd and takes OddShift. Narrowing the sum back to a
// char makes it wrap within a byte: 0xF9 + 7 becomes 0.
std::string ShiftedByHand(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) +
                                    (i % 2 == 0 ? OddShift : EvenShift));
    }
    return text;
}

TEST(Base64, EncodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), text) << bytes;
        EXPECT_EQ(Base64Decode(text), bytes) << text;
        const ByteBuffer buffer(bytes.begin(), bytes.end());
        EXPECT_EQ(base64Encoding(buffer), text) << bytes;
        EXPECT_EQ(dataWithBase64EncodedString(text), buffer) << text;
    }
}

TEST(Base64, EveryLengthMatchesTheReferenceAndDecodesBack) {
    // Lengths 0 to 199 meet each remainder by 3, and so each amount of padding, at many sizes.
    for (std::size_t length = 0; length < 200; ++length) {
        const std::string bytes = RandomBytes(length, static_cast<unsigned>(length));
        const std::string text = Base64Encode(bytes.data(), bytes.size());
        ASSERT_EQ(text, ReferenceBase64(bytes)) << "length " << length;
        ASSERT_EQ(Base64Decode(text), bytes) << "length " << length;
        ASSERT_EQ(dataWithBase64EncodedString(text), ByteBuffer(bytes.begin(), bytes.end()))
            << "length " << length;
    }
}

TEST(Base64, TheTwoDecodersDifferOnBrokenText) {
    struct Case {
        std::string text;
        std::string stopping;  // Base64Decode
        std::string skipping;  // dataWithBase64EncodedString
    };
    const std::vector<Case> cases = {
        {"Zm9v\nYmFy", "foo", "foobar"},
        {"Zm9v YmFy", "foo", "foobar"},
        {"Zm9vY\r\nmFy", "foo", "foobar"},
        {"<html>", "", "\x86\xD9\xA5"},  // skipping reads the letters "html"
        {"Zm9vYg", "foob", "foo"},       // open group: kept by one, dropped by the other
        {"Zm9vY", "foo", "foo"},         // one character of a group gives nothing
        {"Zg==Zm9v", "f", "f"},          // nothing after the first "=" is read
        {"Zm9=v", "fo", "fo"},
        {"Zm9v\xC3\xA9YmFy", "foo", ""},  // a byte of 128 or more: stop, or no buffer at all
        {"Zg==\xFF", "f", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Decode(c.text), c.stopping) << c.text;
        EXPECT_EQ(dataWithBase64EncodedString(c.text),
                  ByteBuffer(c.skipping.begin(), c.skipping.end()))
            << c.text;
    }
    // A missing text gives an empty buffer too, so the result cannot be told from that of an empty
    // text.
    EXPECT_TRUE(dataWithBase64EncodedString(std::nullopt).empty());
}

TEST(Base64, LongTextBrokenIntoLinesDecodesWholeOnlyWhenSkipping) {
    const std::string bytes = RandomBytes(3000, 7);
    const std::string text = Base64Encode(bytes.data(), bytes.size());
    std::string broken;
    for (std::size_t i = 0; i < text.size(); i += 76) {
        broken += text.substr(i, 76) + "\r\n";
    }
    EXPECT_EQ(dataWithBase64EncodedString(broken), ByteBuffer(bytes.begin(), bytes.end()));
    // 76 characters are 19 groups, or 57 bytes, which is all the stopping decoder returns before
    // the first line break.
    EXPECT_EQ(Base64Decode(broken), bytes.substr(0, 57));
}

// Long enough for the wide paths: every byte value outside the alphabet, at positions
// across several blocks, ends the stopping decoder there and is skipped or refused by
// the other.
TEST(Base64, EveryCharacterOutsideTheAlphabetAtEveryPlaceOfALongText) {
    // 150 bytes encode to exactly 200 characters without padding, so the only = in the text is an
    // inserted one, and place 199 is just before the last character.
    const std::string bytes = RandomBytes(150, 11);
    const std::string text = Base64Encode(bytes.data(), bytes.size());
    const ByteBuffer whole(bytes.begin(), bytes.end());
    for (int value = 0; value < 256; ++value) {
        const char c = static_cast<char>(value);
        // A character of the alphabet would count as data and shift the rest, not break the text.
        if (Base64Alphabet.find(c) != std::string_view::npos) {
            continue;
        }
        for (std::size_t at : {0, 1, 2, 3, 31, 32, 33, 63, 64, 65, 66, 67, 130, 199}) {
            std::string broken = text;
            broken.insert(at, 1, c);
            constexpr std::size_t kPartial[] = {0, 0, 1, 2};  // bytes of an open group
            // For place 66, 16 whole groups give 48 bytes and two characters of the next give 1,
            // so 49 are kept. A single character holds only 6 bits and gives none.
            const std::size_t kept = at / 4 * 3 + kPartial[at % 4];
            ASSERT_EQ(Base64Decode(broken), bytes.substr(0, kept)) << value << " at " << at;
            const ByteBuffer skipping = dataWithBase64EncodedString(broken);
            if (c == '=') {
                ASSERT_EQ(skipping, ByteBuffer(whole.begin(), whole.begin() + kept)) << at;
            } else if (value >= 128) {
                ASSERT_TRUE(skipping.empty()) << value << " at " << at;
            } else {
                ASSERT_EQ(skipping, whole) << value << " at " << at;
            }
        }
    }
}

TEST(TextCodec, EncodesByTheShiftsThenBase64) {
    // 'A' + 7 = 'H', 'B' - 3 = '?'; parity restarts with every text.
    EXPECT_EQ(EncodeRequest("AB"), "SD8=");
    EXPECT_EQ(EncodeRequest("AB"), "SD8=");
    EXPECT_EQ(DecodeReply("SD8="), "AB");
    for (std::size_t length = 0; length < 100; ++length) {
        const std::string text = RandomBytes(length, static_cast<unsigned>(1000 + length));
        const std::string shifted = ShiftedByHand(text);
        ASSERT_EQ(EncodeRequest(text), Base64Encode(shifted.data(), shifted.size()))
            << "length " << length;
    }
}

TEST(TextCodec, EveryTextSurvivesTheRoundTrip) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes += static_cast<char>(b);
    }
    // The literal with UTF-8 letters is split after \x9F because a hex escape takes in the hex
    // digits that follow it, and the e of "e aus" is one.
    const std::vector<std::string> cases = {
        "",
        "ScaN|H44V|0123456789abcdef0123456789abcdef",
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln",         // UTF-8 letters of a chat line
        std::string("\xF9\x03", 2),  // both shift to zero
        allBytes,                    // every value at one parity
        "x" + allBytes,              // and at the other
        RandomBytes(100000, 3),
    };
    for (const auto& text : cases) {
        const std::string encoded = EncodeRequest(text);
        EXPECT_EQ(encoded.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(DecodeReply(encoded), text);
    }
}

TEST(TextCodec, ReplyBodiesThatAreNotCleanBase64) {
    const std::string news = EncodeRequest("Welcome to Velmora");
    // DecodeReply keeps what comes before the first foreign character, so an HTML error page gives
    // nothing and a trailing line end does no harm. abcdef fills whole groups and needs no
    // padding, so it is the newline that cuts off the second text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"<html><body>502 Bad Gateway</body></html>", ""},
        {EncodeRequest("abcdef") + "\n" + EncodeRequest("xyz"), "abcdef"},
        {news + "\r\n", "Welcome to Velmora"},
    };
    for (const auto& [body, reply] : cases) {
        EXPECT_EQ(DecodeReply(body), reply) << body;
    }
}

}  // namespace
}  // namespace velmora
