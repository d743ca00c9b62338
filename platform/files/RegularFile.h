#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

// What a whole-file read gave: the bytes, or why there are none.
struct FileContents {
    std::vector<std::uint8_t> bytes;
    int error = 0;        // the errno of the failure; 0 when the file was read
    std::string failure;  // the failing call and its reason, for the log; empty when read

    bool Read() const { return error == 0; }
    bool Missing() const { return error == ENOENT; }
};

// Reads a whole regular file of at most limit bytes. The file is opened without waiting
// (a named pipe or a device never holds the caller) and never handed to a child process;
// a folder, a pipe, a device, a larger file and any open or read error are failures.
// Throws nothing; any thread.
FileContents ReadRegularFile(const std::string& path, std::size_t limit);

// True when path names a regular file that this process can open for reading.
bool IsReadableRegularFile(const std::string& path);

// True when something other than a regular file stands at path (a link counts as what
// it points to): a folder, a pipe or a device, which a new file must not replace.
bool IsOtherThanRegularFile(const std::string& path);

}  // namespace velmora::platform
