/*
 * Reads whole regular files through a plain descriptor and checks what kind of thing a path names.
 * ReadRegularFile opens first and then examines the open descriptor, so the file it checks is the
 * one it reads. Each failure becomes a FileContents with an errno value and a message.
 */
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace velmora::platform {
namespace {

FileContents Failure(int error, const char* call, const std::string& path,
                     const std::string& reason) {
    FileContents contents;
    contents.error = error;
    contents.failure = std::string(call) + " " + path + ": " + reason;
    return contents;
}

// The failure that errno tells of.
FileContents Failure(const char* call, const std::string& path) {
    // Saved first, because building the strings may change errno.
    const int error = errno;
    return Failure(error, call, path, std::strerror(error));
}

// Closes the descriptor on every way out of a function, early returns included; a negative one,
// from a failed open, is left alone.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

int OpenWithoutWaiting(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::size_t limit) {
    const Descriptor fd(OpenWithoutWaiting(path));
    if (fd.Get() < 0) {
        return Failure("open", path);
    }
    struct stat info;
    if (::fstat(fd.Get(), &info) != 0) {
        return Failure("fstat", path);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "open", path, "not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    // Refuses by the stated size before reserving memory. A file of exactly limit bytes passes.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        return Failure(EFBIG, "open", path, tooLarge);
    }
    FileContents contents;
    try {
        contents.bytes.reserve(static_cast<std::size_t>(info.st_size));
        // A file of the proc kind tells no size: read to its end, never past the limit.
        std::uint8_t chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
            // A signal interrupted the read before it gave any bytes, so it is simply tried again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return Failure("read", path);
            }
            if (n == 0) {
                break;
            }
            // The bytes held never exceed limit, so the subtraction cannot wrap. With a limit of
            // 10 and 8 held, a chunk of 3 is refused.
            if (static_cast<std::size_t>(n) > limit - contents.bytes.size()) {
                return Failure(EFBIG, "read", path, tooLarge);
            }
            contents.bytes.insert(contents.bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return Failure(ENOMEM, "read", path, "out of memory");
    }
    return contents;
}

bool IsReadableRegularFile(const std::string& path) {
    const Descriptor fd(OpenWithoutWaiting(path));
    struct stat info;
    // The order matters: fstat runs only on an open descriptor, and info is read only once fstat
    // has filled it.
    return fd.Get() >= 0 && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsOtherThanRegularFile(const std::string& path) {
    struct stat info;
    // A path that cannot be examined, such as a missing one, gives false.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace velmora::platform
