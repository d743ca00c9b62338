/*
 * Breaks text into lines that fit a width, asking a TextMetrics how wide each candidate line is.
 * WrapText cuts the text at its line feeds and hands each paragraph to WrapParagraph, which fills
 * lines word by word and turns to FittingFront for a word too wide for a line. The lines gather in
 * one vector in reading order.
 */
#include "platform/views/TextMetrics.h"

namespace velmora::platform {
namespace {

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The longest front of word, whole characters and at least one, that fits the width.
std::size_t FittingFront(std::string_view word, float width, float fontSize, TextMetrics& metrics) {
    std::size_t fits = 0;
    // A cut is tried only where a character starts or the word ends, so no UTF-8 character is
    // split. The first character is accepted unmeasured, so that the caller gets ahead even when
    // nothing fits.
    for (std::size_t end = 1; end <= word.size(); ++end) {
        if (end < word.size() && !StartsCharacter(word[end])) {
            continue;
        }
        if (fits > 0 && metrics.LineWidth(word.substr(0, end), fontSize) > width) {
            break;
        }
        fits = end;
    }
    return fits;
}

void WrapParagraph(std::string_view paragraph, float width, float fontSize, TextMetrics& metrics,
                   std::vector<std::string>& lines) {
    std::string line;
    while (!paragraph.empty()) {
        const std::size_t space = paragraph.find(' ');
        std::string_view word = paragraph.substr(0, space);
        paragraph.remove_prefix(space == std::string_view::npos ? paragraph.size() : space + 1);
        // Leading and repeated spaces give empty words; skipping them leaves one space between
        // words.
        if (word.empty()) {
            continue;
        }
        const std::string joined =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        if (metrics.LineWidth(joined, fontSize) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        // With 6 points a character and a width of 20, "abcdefgh" gives the lines "abc" and "def",
        // and "gh" stays open for the next word.
        while (metrics.LineWidth(word, fontSize) > width) {
            const std::size_t front = FittingFront(word, width, fontSize, metrics);
            // A single character wider than the line stays as the open line. Cutting it off too
            // would leave an empty line after it.
            if (front == word.size()) {
                break;
            }
            lines.emplace_back(word.substr(0, front));
            word.remove_prefix(front);
        }
        line = std::string(word);
    }
    // Also reached for an empty paragraph, which so gives one empty line: blank lines in the text
    // are kept.
    lines.push_back(std::move(line));
}

}  // namespace

float EstimatedTextMetrics::LineWidth(std::string_view utf8, float fontSize) {
    int characters = 0;
    for (char byte : utf8) {
        characters += StartsCharacter(byte) ? 1 : 0;
    }
    return static_cast<float>(characters) * fontSize * 3 / 5;
}

std::vector<std::string> WrapText(std::string_view utf8, float width, float fontSize,
                                  TextMetrics& metrics) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t feed = utf8.find('\n');
        std::string paragraph(utf8.substr(0, feed));
        // Drops the carriage return of a CR LF ending, which would otherwise be measured and drawn
        // as part of the line.
        std::erase(paragraph, '\r');
        WrapParagraph(paragraph, width, fontSize, metrics, lines);
        if (feed == std::string_view::npos) {
            return lines;
        }
        utf8.remove_prefix(feed + 1);
    }
}

}  // namespace velmora::platform
