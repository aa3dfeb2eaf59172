#include "OutputFile.h"

#include "ToolError.h"

#include "file/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

// A link is followed so that saving through it updates the file it points to, as editors do;
// a dangling link makes the file it names, as a shell's redirection does. The link stays.
std::string ResolvedTarget(const std::string& path) {
    constexpr int kMaxLinks = 40; // as the kernel allows in one path
    std::filesystem::path target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error)))
            return target.string();
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return target.string();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    CannotWrite(path, ELOOP);
}

mode_t NewFileMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A regular file (or a new one) is replaced whole or not at all; it keeps its permissions.
void WriteRegularFile(const std::string& path, std::string_view bytes) {
    const std::string target = ResolvedTarget(path);
    if (struct stat info{}; ::stat(target.c_str(), &info) == 0) {
        // Said up front: renaming onto a folder fails with less telling errors (EBUSY for ".").
        if (S_ISDIR(info.st_mode))
            CannotWrite(path, EISDIR);
        // A file its owner made read-only stays as it is, as with a shell's redirection: the
        // rename would replace it, since that needs only the folder's permission. The check is
        // the one open() makes (root may write anything), by the effective user.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            CannotWrite(path, errno);
    }
    AtomicWriteOptions options;
    options.mode = NewFileMode(target);
    if (const AtomicWriteResult result = ReplaceFileAtomically(target, bytes, options); !result.Succeeded())
        CannotWrite(path, result.error);
}

} // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
    if (path == kStandardOutputName)
        WriteToStandardOutput(bytes);
    else if (IsExistingSpecialFile(path))
        WriteStraightInto(path, bytes);
    else
        WriteRegularFile(path, bytes);
}

} // namespace kit::ctl
