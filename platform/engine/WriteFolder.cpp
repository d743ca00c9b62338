/*
 * Keeps the files of one folder in memory under small integer IDs and touches the disk only when a
 * file is opened to read or closed after writing. OpenToRead loads the whole file and the read
 * calls move a position through its bytes; OpenToWrite starts an empty buffer that the write calls
 * append to. CloseFile hands that buffer to Commit, which replaces the old file by a rename, so
 * nothing written is on disk before then. Opening a folder also clears out temporaries that
 * earlier writers left behind.
 */
#include "platform/engine/WriteFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"

namespace velmora::platform {

namespace {

// Describes the calling thread's errno, so it must be called before another system call can
// replace the value.
std::string Errno() {
    return std::strerror(errno);
}

// Writes all of the bytes, retrying short and interrupted writes.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// A NUL is refused because the system calls take C strings and would cut the path short at it.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

FileContents ReadEngineFile(const std::string& path) {
    return ReadRegularFile(path, kMaxEngineFileBytes);
}

std::optional<std::vector<std::uint8_t>> ReadFromFolders(const std::string& writePath,
                                                         const std::string& bundlePath,
                                                         const char* operation, Log& log) {
    FileContents contents = ReadEngineFile(writePath);
    if (!contents.Read()) {
        // Absence from the write folder is the normal case and stays silent; any other failure is
        // logged, yet the bundle's copy is still tried.
        if (!contents.Missing()) {
            log.Write(std::string(operation) + ": " + contents.failure);
        }
        contents = ReadEngineFile(bundlePath);
    }
    if (!contents.Read()) {
        log.Write(std::string(operation) + ": " + contents.failure);
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

bool IsWriteTemporaryName(std::string_view name) {
    // "." + a plain name + "." + the six characters mkstemp puts in place of XXXXXX.
    constexpr std::size_t kSuffix = 7;
    // The shortest match has nine characters: the dot, one for the name and the suffix of seven.
    // In ".save.aB3xY9", twelve long, the second dot is at index 5 and the name between is the 4
    // characters "save".
    if (name.size() < 2 + kSuffix || name.front() != '.' || name[name.size() - kSuffix] != '.') {
        return false;
    }
    for (const char c : name.substr(name.size() - kSuffix + 1)) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // above 127 can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return IsPlainName(name.substr(1, name.size() - 1 - kSuffix));
}

WriteFolder::WriteFolder(std::string dir, std::shared_ptr<Log> log)
    : dir_(std::move(dir)), log_(std::move(log)) {
    std::error_code error;
    // An existing folder is no error here. A failure is only logged, and the object stays usable
    // with calls that then fail one by one.
    std::filesystem::create_directories(dir_, error);
    if (error) {
        Write("create_directories " + dir_ + ": " + error.message());
    }
    RemoveStaleTemporaries();
}

// A temporary left by a writer that died before its rename. One that a writer still
// holds is locked by it and stays.
void WriteFolder::RemoveStaleTemporaries() const {
    DIR* folder = ::opendir(dir_.c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsWriteTemporaryName(entry->d_name)) {
            continue;
        }
        // O_NONBLOCK keeps a pipe with a matching name from blocking start-up, and O_NOFOLLOW
        // makes a symbolic link fail to open.
        const int fd = ::openat(::dirfd(folder), entry->d_name,
                                O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;
        }
        struct stat info;
        // LOCK_NB gives up at once when a live writer holds the lock from Commit, so its temporary
        // is kept. Closing the descriptor releases a lock taken here.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0) {
                Write("removed the stale temporary " + dir_ + "/" + entry->d_name);
            }
        }
        ::close(fd);
    }
    ::closedir(folder);
}

void WriteFolder::Write(std::string_view line) const {
    log_->Write(line);
}

std::optional<std::string> WriteFolder::PathOf(std::string_view name) const {
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    return dir_ + "/" + std::string(name);
}

int WriteFolder::GetFileExists(const std::string& name) const {
    const auto path = PathOf(name);
    return path && IsReadableRegularFile(*path) ? 1 : 0;
}

// Hands out the lowest free ID from 1 up, since 0 means failure to callers. With 1 and 3 open the
// next file gets 2, so a closed file's ID soon names another file.
int WriteFolder::Insert(OpenFile file) {
    int id = 1;
    while (files_.contains(id)) {
        ++id;
    }
    files_.emplace(id, std::move(file));
    return id;
}

int WriteFolder::OpenToRead(const std::string& name) {
    const auto path = PathOf(name);
    if (!path) {
        Write("OpenToRead: refused file name \"" + name + "\"");
        return 0;
    }
    FileContents contents = ReadEngineFile(*path);
    if (!contents.Read()) {
        Write("OpenToRead: " + contents.failure);
        return 0;
    }
    return Insert({name, false, std::move(contents.bytes), 0});
}

// Leaves the disk alone: an existing file of that name keeps its contents until CloseFile, and the
// new buffer starts empty rather than with the old bytes.
int WriteFolder::OpenToWrite(const std::string& name) {
    if (!IsPlainName(name)) {
        Write("OpenToWrite: refused file name \"" + name + "\"");
        return 0;
    }
    return Insert({name, true, {}, 0});
}

// Looks up an ID for one direction only and logs a mismatch like an unknown ID. The pointer leads
// into the map and holds until that entry is erased by CloseFile.
WriteFolder::OpenFile* WriteFolder::Find(const char* operation, int fileId, bool writing) {
    const auto found = files_.find(fileId);
    if (found == files_.end() || found->second.writing != writing) {
        Write(std::string(operation) + ": file " + std::to_string(fileId) + " is not open to " +
              (writing ? "write" : "read"));
        return nullptr;
    }
    return &found->second;
}

int WriteFolder::ReadInteger(int fileId) {
    OpenFile* file = Find("ReadInteger", fileId, false);
    // The position never passes the size, so the unsigned subtraction cannot wrap.
    if (file == nullptr || file->bytes.size() - file->position < 4) {
        if (file != nullptr) {
            // A tail of one to three bytes is skipped, so that FileEOF turns 1 and a read loop
            // ends. In a file of 6 bytes the second call returns 0 and drops the last 2.
            file->position = file->bytes.size();
        }
        return 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513.
        value |= static_cast<std::uint32_t>(file->bytes[file->position++]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// The bytes "ab", NUL, "cd" give "ab" and then "cd", as the last string needs no NUL. An empty
// result can be an empty string or the end; FileEOF tells them apart beforehand.
std::string WriteFolder::ReadString(int fileId) {
    OpenFile* file = Find("ReadString", fileId, false);
    if (file == nullptr) {
        return {};
    }
    std::string text;
    while (file->position < file->bytes.size()) {
        const std::uint8_t byte = file->bytes[file->position++];
        if (byte == 0) {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

int WriteFolder::FileEOF(int fileId) {
    const OpenFile* file = Find("FileEOF", fileId, false);
    // An ID that is not open to read counts as ended, so a loop that waits for the end stops.
    return file == nullptr || file->position >= file->bytes.size() ? 1 : 0;
}

void WriteFolder::WriteInteger(int fileId, int value) {
    if (OpenFile* file = Find("WriteInteger", fileId, true)) {
        // Shifting the unsigned form gives the two's complement bytes: -2 is stored as FE FF FF
        // FF, which ReadInteger turns back into -2.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            file->bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }
}

void WriteFolder::WriteString(int fileId, const std::string& text) {
    if (OpenFile* file = Find("WriteString", fileId, true)) {
        // A NUL inside the text is stored too, and ReadString would then split the text there.
        file->bytes.insert(file->bytes.end(), text.begin(), text.end());
        file->bytes.push_back(0);
    }
}

void WriteFolder::CloseFile(int fileId) {
    const auto found = files_.find(fileId);
    if (found == files_.end()) {
        Write("CloseFile: file " + std::to_string(fileId) + " is not open");
        return;
    }
    if (found->second.writing) {
        Commit(found->second);
    }
    // The ID is freed whether or not Commit succeeded; its failures are reported through the log
    // alone.
    files_.erase(found);
}

// Replaces the file in steps whose order matters: write, flush, close, rename. Flushing first
// keeps the new name from pointing at contents that never reached the disk.
bool WriteFolder::Commit(const OpenFile& file) {
    const std::string path = dir_ + "/" + file.name;
    // The temporary sits in the same folder because rename cannot cross file systems, and its name
    // has the form IsWriteTemporaryName recognises.
    std::string temporary = dir_ + "/." + file.name + ".XXXXXX";
    // Tested before mkstemp, so a refusal leaves no temporary to clean up.
    if (IsOtherThanRegularFile(path)) {
        Write("CloseFile: " + path + " is not a regular file; it is left as it is");
        return false;
    }
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Write("mkstemp " + temporary + ": " + Errno());
        return false;
    }
    // Held until the file is closed, so that no start-up takes it for a stale one.
    ::flock(fd, LOCK_EX);
    bool written = WriteAll(fd, file.bytes);
    if (!written) {
        Write("write " + temporary + ": " + Errno());
    } else if (::fsync(fd) != 0) {
        Write("fsync " + temporary + ": " + Errno());
        written = false;
    }
    // The descriptor is closed even after a failed write, but only the first failure is logged.
    if (::close(fd) != 0 && written) {
        Write("close " + temporary + ": " + Errno());
        written = false;
    }
    // The rename is tried only when all before it succeeded, so inside the block a true written
    // means the rename itself failed.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written) {
            Write("rename " + temporary + ": " + Errno());
        }
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder's own flush.
    const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // The new file is already in place here, so the outcome of the folder flush does not change
    // the result.
    return true;
}

}  // namespace velmora::platform
