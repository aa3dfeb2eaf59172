#include "StateLock.h"

#include "file/FileNameText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit::emu {
namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string Shown(const std::string& path) {
    return "'" + MessageFileName(path) + "'";
}

} // namespace

std::optional<StateLock> StateLock::Take(const std::string& statePath, const std::string& stateFile,
                                         std::string& error) {
    // Beside the file itself, not beside the link the user may have named: flock goes by the lock
    // file's inode, which any way to this folder reaches.
    const std::string lockPath = stateFile + ".lock";
    // Opened for reading only and never written: a file someone else put there is not changed,
    // and a link is not followed. O_NONBLOCK: a FIFO put there does not hold the start.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int why = errno;
        if (::access(FolderOf(stateFile).c_str(), W_OK) != 0) {
            return StateLock(-1);
        }
        error = "cannot lock the state file with " + Shown(lockPath) + ": " + std::strerror(why);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot lock the state file with " + Shown(lockPath) + ": it is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        error = why == EWOULDBLOCK ? "another kitemu is already using the state file " + Shown(statePath) +
                                         ": stop it first, or give this one another --state"
                                   : "cannot lock the state file with " + Shown(lockPath) + ": " + std::strerror(why);
        ::close(fd);
        return std::nullopt;
    }
    return StateLock(fd);
}

StateLock& StateLock::operator=(StateLock&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

StateLock::~StateLock() {
    if (fd_ >= 0) {
        ::close(fd_); // the lock goes with the last descriptor of the open file
    }
}

} // namespace kit::emu
