// Any bytes in the ignore-list file are read without fault through the engine's file
// operations: the entries the count names, as far as the file goes, each record split at
// the sub-field separator into three fields (missing ones empty); the file is left as it
// was, and a write after it gives the layout back for what was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "community/ignore/IgnoreList.h"
#include "core/SplitString.h"
#include "fuzz/FuzzFiles.h"
#include "tests/support/IgnoreListFileBytes.h"

namespace {

using namespace velmora::fuzz;

// The records as the layout stores them: a 4-byte little-endian count (0 when cut
// short), then texts each ended by a zero byte, the last one possibly by the file's end.
std::vector<std::string> Records(const Bytes& bytes) {
    std::size_t at = 0;
    std::int32_t count = 0;
    if (bytes.size() >= 4) {
        count = static_cast<std::int32_t>(TakeLittleEndian32(bytes, at));
    }
    std::vector<std::string> records;
    while (static_cast<std::int64_t>(records.size()) < count && at < bytes.size()) {
        records.push_back(TakeText(bytes, at));
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RunFolder folder;
    const Bytes bytes(data, data + size);
    FileContext box(folder, velmora::kIgnoreListFileName, bytes);
    const std::string& path = box.path;
    velmora::AppContext& context = box.context;
    velmora::IgnoreListFile(context, "Leggi");

    const std::vector<std::string> records = Records(bytes);
    Check(context.IgnoreList.size() == records.size());
    std::vector<std::string> written;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string> pieces = velmora::SplitString("|--|", records[i]);
        const velmora::IgnoredUser& user = context.IgnoreList[i];
        Check(user.userId == pieces[0]);
        Check(user.name == (pieces.size() > 1 ? pieces[1] : ""));
        Check(user.date == (pieces.size() > 2 ? pieces[2] : ""));
        written.push_back(user.userId + "|--|" + user.name + "|--|" + user.date);
    }
    Check(ReadAll(path) == bytes);

    velmora::IgnoreListFile(context, "Scrivi");
    Check(ReadAll(path) == velmora::testing::IgnoreListFileBytes(written));
    return 0;
}
