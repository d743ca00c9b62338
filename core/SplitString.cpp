/*
 * Cuts the text in one pass, with start marking the first byte not yet put in a piece.
 */
#include "core/SplitString.h"

namespace velmora {

std::vector<std::string> SplitString(std::string_view separator, std::string_view text) {
    std::vector<std::string> pieces;
    // An empty separator is found at every position without moving start, so the loop below would
    // never end.
    if (separator.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

}  // namespace velmora
