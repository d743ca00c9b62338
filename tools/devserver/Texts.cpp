/*
 * Checks and cleans text from clients. CleanText repairs the encoding, then strips separators,
 * then cuts to length, and each step works on the result of the one before. The two checks only
 * answer yes or no and change nothing.
 */
#include "tools/devserver/Texts.h"

#include <array>

#include "server/codec/Utf8.h"
#include "server/protocol/Protocol.h"

namespace velmora::devserver {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::array<std::string_view, 3> kSeparators = {
    protocol::FieldSeparator, protocol::PieceSeparator, protocol::SubFieldSeparator};

std::string WellFormed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8CharacterLength(text, at);
        // A length of 0 marks a bad byte; moving on by just one byte lets a good character right
        // after it survive.
        if (length == 0) {
            out += kReplacement;
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

bool RemoveSeparators(std::string& text) {
    bool removed = false;
    for (std::string_view separator : kSeparators) {
        // Searches from the start again after each removal, since the erase may have joined a new
        // separator.
        for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator)) {
            text.erase(at, separator.size());
            removed = true;
        }
    }
    return removed;
}

bool HasSeparator(std::string_view text) {
    for (std::string_view separator : kSeparators) {
        if (text.find(separator) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string CleanText(std::string_view text, std::size_t limit) {
    // What is looked at is bounded first, so that a huge text costs little.
    std::string clean = WellFormed(text.substr(0, 4 * limit + 16));
    // Removing one kind of separator can put together another kind already searched for, so passes
    // repeat until one finds nothing.
    while (RemoveSeparators(clean)) {
    }
    std::size_t end = 0;
    for (std::size_t at = 0; at < clean.size();) {
        const std::size_t length = Utf8CharacterLength(clean, at);
        // The cut counts bytes but keeps whole characters: with a limit of 4, two characters of
        // three bytes leave one.
        if (at + length > limit) {
            break;
        }
        at += length;
        end = at;
    }
    clean.resize(end);
    return clean;
}

bool IsBase64Text(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) {
        return false;
    }
    std::size_t padding = 0;
    // Takes off at most two "=", so any other fails the alphabet test: "Q===" leaves "Q=" and is
    // refused.
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (const char c : text.substr(0, text.size() - padding)) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet) {
            return false;
        }
    }
    return true;
}

bool IsDeviceIdentifier(std::string_view id) {
    if (id.size() > kMaxIdentifierBytes) {
        return false;
    }
    for (const char c : id) {
        // Bytes from 0x80 up fail either way, as negative values where char is signed and as
        // values above 0x7E where it is not.
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return !HasSeparator(id);
}

}  // namespace velmora::devserver
