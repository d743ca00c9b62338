// Splitting any text by any separator: joining the pieces with the separator gives the
// text back, and k occurrences give k + 1 pieces. The record pieces of the polling
// dispatcher follow the same law.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/SplitString.h"
#include "server/protocol/Commands.h"
#include "server/protocol/Protocol.h"

namespace {

std::size_t Occurrences(std::string_view separator, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + separator.size())) {
        ++count;
    }
    return count;
}

void CheckSplit(std::string_view separator, std::string_view text,
                const std::vector<std::string>& pieces) {
    if (separator.empty()) {
        if (!pieces.empty()) {
            std::abort();
        }
        return;
    }
    if (pieces.size() != Occurrences(separator, text) + 1) {
        std::abort();
    }
    std::string joined = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        joined.append(separator);
        joined.append(pieces[i]);
    }
    if (joined != text) {
        std::abort();
    }
}

}  // namespace

// The first byte gives the separator's length (0 to 7), taken from the front of the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view separator = rest.substr(0, data[0] % 8);
    const std::string_view text = rest.substr(separator.size());
    CheckSplit(separator, text, velmora::SplitString(separator, text));

    CheckSplit(velmora::protocol::PieceSeparator, rest, velmora::protocol::SplitRecord(rest));
    CheckSplit(velmora::protocol::FieldSeparator, rest, velmora::protocol::SplitCommand(rest));
    const std::vector<std::string> subFields = velmora::protocol::SplitSubFields(rest);
    CheckSplit(velmora::protocol::SubFieldSeparator, rest, subFields);
    if (velmora::protocol::JoinSubFields(subFields) != rest) {
        std::abort();
    }
    return 0;
}
