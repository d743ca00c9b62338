#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/RegularFile.h"

namespace velmora::platform {

class Log;

// True for a file name with no folder in it: not empty, no "/", not "." or "..".
bool IsPlainName(std::string_view name);

// The largest file the engine reads; a settings file linked to an endless device is
// refused instead of filling the memory.
inline constexpr std::size_t kMaxEngineFileBytes = std::size_t{64} << 20;

// Reads a whole regular file of at most kMaxEngineFileBytes; see ReadRegularFile.
FileContents ReadEngineFile(const std::string& path);

// The file from the write folder, else from the bundle folder. A failure other than the
// file's absence from the write folder is logged. Any thread.
std::optional<std::vector<std::uint8_t>> ReadFromFolders(const std::string& writePath,
                                                         const std::string& bundlePath,
                                                         const char* operation, Log& log);

// True for the name of a temporary file that a write in the folder makes before its
// rename: "." + a plain name + "." + six letters or digits.
bool IsWriteTemporaryName(std::string_view name);

// The engine's files in its write folder, opened by plain name and held by integer ID.
// Main thread only.
//
// Integers are 4 bytes, little-endian, signed. Only regular files are read: a file opened
// to read is read whole at OpenToRead, without waiting on a pipe or a device. A file
// opened to write is collected in memory and, at CloseFile, written to a temporary file in
// the same folder, flushed to disk and renamed over the old file, so a failed or
// interrupted write leaves the old file as it was; anything but a regular file under the
// name (a folder, a pipe) is never replaced. Failures (a name that is not plain, a file
// that cannot be read, a folder that cannot be made or written, an unknown file ID) are
// logged and the calls fail quietly: an ID of 0, reads of 0 or "", writes that go nowhere.
class WriteFolder {
  public:
    // Creates the folder when it is missing and removes the temporaries that writers
    // which died before their rename left in it.
    WriteFolder(std::string dir, std::shared_ptr<Log> log);

    const std::string& Dir() const { return dir_; }
    // The path of a plain name in the folder; none for any other name.
    std::optional<std::string> PathOf(std::string_view name) const;

    int GetFileExists(const std::string& name) const;  // 1 for a readable regular file
    int OpenToRead(const std::string& name);           // 0 when it cannot be
    int OpenToWrite(const std::string& name);          // 0 when the name is not plain
    int ReadInteger(int fileId);                       // 0 at end of file
    std::string ReadString(int fileId);                // up to NUL (consumed) or the end
    int FileEOF(int fileId);  // 1 when everything has been read, or the file is not open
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
    void RemoveStaleTemporaries() const;
    void Write(std::string_view line) const;

    std::string dir_;
    std::shared_ptr<Log> log_;
    std::map<int, OpenFile> files_;
};

}  // namespace velmora::platform
