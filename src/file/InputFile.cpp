#include "file/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

InputFile Failed(InputFileFailure failure, int error = 0, mode_t type = 0) {
    InputFile file;
    file.failure = failure;
    file.error = error;
    file.type = type;
    return file;
}

// Reads at most limit + 1 bytes, so that a file that grew past the limit since its size was
// taken is seen to be too large; wholeFile says whether more than limit is a failure or the
// end of what is wanted.
InputFile ReadBounded(const std::string& path, std::size_t limit, bool wholeFile) {
    // Looked at before opening too, as opening a device can already act on it (a tape rewinds).
    if (struct stat info{}; ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return Failed(InputFileFailure::NotRegularFile, 0, info.st_mode & S_IFMT);
    }
    // O_NONBLOCK: should the path have become a FIFO meanwhile, opening it does not wait for a
    // writer. For the regular file that is read, the flag changes nothing.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return Failed(InputFileFailure::CannotOpen, errno);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Failed(InputFileFailure::CannotOpen, errno);
    }
    InputFile file;
    file.type = info.st_mode & S_IFMT;
    file.size = static_cast<std::uint64_t>(info.st_size);
    if (!S_ISREG(info.st_mode)) {
        file.failure = InputFileFailure::NotRegularFile;
        return file;
    }
    if (wholeFile && file.size > limit) {
        file.failure = InputFileFailure::TooLarge;
        return file;
    }
    file.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, limit)));
    char buffer[65536];
    while (file.bytes.size() <= limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - file.bytes.size());
        const ssize_t got = ::read(fd.Get(), buffer, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.failure = InputFileFailure::CannotRead;
            file.error = errno;
            file.bytes.clear();
            return file;
        }
        if (got == 0) {
            return file;
        }
        file.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (wholeFile) { // it grew while it was read
        file.failure = InputFileFailure::TooLarge;
        file.bytes.clear();
        return file;
    }
    file.bytes.resize(limit);
    return file;
}

} // namespace

InputFile ReadInputFile(const std::string& path, std::size_t limit) {
    return ReadBounded(path, limit, true);
}

InputFile ReadInputFileStart(const std::string& path, std::size_t count) {
    return ReadBounded(path, count, false);
}

} // namespace kit
