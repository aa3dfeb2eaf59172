#include "OutputFile.h"

#include "AtomicFile.h"
#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::ctl {

namespace {

[[noreturn]] void CannotWrite(const std::string& path, int error) {
    throw ToolError("cannot write " + Quoted(path) + ": " + std::strerror(error));
}

void WriteToStandardOutput(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (!std::cout)
        throw ToolError("cannot write to standard output");
}

// A FIFO or a device cannot be replaced by renaming, and must not be: the reader at its other
// end, or the device, is what the user named.
void WriteStraightInto(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        CannotWrite(path, errno);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            CannotWrite(path, error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0)
        CannotWrite(path, errno);
}

bool IsExistingSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

} // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
    if (path == kStandardOutputName)
        WriteToStandardOutput(bytes);
    else if (IsExistingSpecialFile(path))
        WriteStraightInto(path, bytes);
    else
        WriteFileAtomically(path, bytes);
}

} // namespace kit::ctl
