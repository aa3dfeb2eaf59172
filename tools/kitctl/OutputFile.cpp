#include "OutputFile.h"

#include "ToolError.h"

#include "file/AtomicFile.h"
#include "file/OutputTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::ctl {

namespace {

[[noreturn]] void CannotWrite(const std::string& path, const std::string& reason) {
    throw ToolError("cannot write " + Quoted(path) + ": " + reason);
}

[[noreturn]] void CannotWrite(const std::string& path, int error) {
    CannotWrite(path, std::strerror(error));
}

void WriteToStandardOutput(std::string_view bytes) {
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::cout.flush();
    if (!std::cout)
        throw ToolError("cannot write to standard output");
}

// A FIFO or a device cannot be replaced by renaming, and must not be: the reader at its other
// end, or the device, is what the user named. target is the end of path's links; should a link
// have taken its place since it was looked at, the open fails rather than follow it unchecked.
void WriteStraightInto(const std::string& path, const std::string& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        CannotWrite(path, errno);
    if (const int error = WriteAllBytes(fd, bytes); error != 0) {
        ::close(fd);
        CannotWrite(path, error);
    }
    if (::close(fd) != 0)
        CannotWrite(path, errno);
}

bool IsExistingSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// A regular file (or a new one) is replaced whole or not at all; it keeps its permissions, and
// a file its owner made read-only stays as it is, as with a shell's redirection.
void WriteRegularFile(const std::string& path, const std::string& target, std::string_view bytes) {
    // Said up front: renaming onto a folder fails with less telling errors (EBUSY for ".").
    if (struct stat info{}; ::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        CannotWrite(path, EISDIR);
    AtomicWriteOptions options;
    options.likeExistingFile = true;
    if (const AtomicWriteResult result = ReplaceFileAtomically(target, bytes, options); !result.Succeeded())
        CannotWrite(path, result.Reason());
}

} // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
    if (path == kStandardOutputName) {
        WriteToStandardOutput(bytes);
        return;
    }
    // A link is followed so that saving through it updates the file it points to, as editors
    // do; a dangling link makes the file it names, as a shell's redirection does. The link stays.
    const OutputTarget target = ResolveOutputTarget(path);
    if (!target.Allowed())
        CannotWrite(path, target.Reason());
    if (IsExistingSpecialFile(target.path))
        WriteStraightInto(path, target.path, bytes);
    else
        WriteRegularFile(path, target.path, bytes);
}

} // namespace kit::ctl
