#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

class Log;

// True for a file name with no folder in it: not empty, no "/", not "." or "..".
bool IsPlainName(std::string_view name);

// Reads a whole file; none when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// The engine's files in its write folder, opened by plain name and held by integer ID.
// Main thread only.
//
// Integers are 4 bytes, little-endian, signed. A file opened to read is read whole at
// OpenToRead. A file opened to write is collected in memory and, at CloseFile, written to
// a temporary file in the same folder, flushed to disk and renamed over the old file, so
// a failed or interrupted write leaves the old file as it was. Failures (a name that is
// not plain, a folder that cannot be made or written, an unknown file ID) are logged and
// the calls fail quietly: an ID of 0, reads of 0 or "", writes that go nowhere.
class WriteFolder {
  public:
    // Creates the folder when it is missing.
    WriteFolder(std::string dir, std::shared_ptr<Log> log);

    const std::string& Dir() const { return dir_; }
    // The path of a plain name in the folder; none for any other name.
    std::optional<std::string> PathOf(std::string_view name) const;

    int GetFileExists(const std::string& name) const;  // 1 when it can be opened to read
    int OpenToRead(const std::string& name);           // 0 when it cannot be
    int OpenToWrite(const std::string& name);          // 0 when the name is not plain
    int ReadInteger(int fileId);                       // 0 at end of file
    std::string ReadString(int fileId);                // up to NUL (consumed) or the end
    void WriteInteger(int fileId, int value);
    void WriteString(int fileId, const std::string& text);  // its bytes and one NUL
    void CloseFile(int fileId);

  private:
    struct OpenFile {
        std::string name;
        bool writing = false;
        std::vector<std::uint8_t> bytes;
        std::size_t position = 0;
    };

    int Insert(OpenFile file);
    OpenFile* Find(const char* operation, int fileId, bool writing);
    bool Commit(const OpenFile& file);
    void Write(std::string_view line) const;

    std::string dir_;
    std::shared_ptr<Log> log_;
    std::map<int, OpenFile> files_;
};

}  // namespace velmora::platform
