#include "FlashStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::emu {
namespace {

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

} // namespace

bool FlashStore::load(std::string& error) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            std::fill(image_.begin(), image_.end(), std::uint8_t{0});
            return true;
        }
        error = Why("cannot read " + path_);
        return false;
    }
    struct stat info{};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && static_cast<std::size_t>(info.st_size) != image_.size()) {
        error = path_ + " holds " + std::to_string(info.st_size) + " bytes; this keyboard's image has " +
                std::to_string(image_.size()) + " (a state file of another model?)";
        ::close(fd);
        return false;
    }
    std::size_t done = 0;
    while (ok && done < image_.size()) {
        const ssize_t n = ::read(fd, image_.data() + done, image_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (!ok) {
        error = Why("cannot read " + path_);
    }
    ::close(fd);
    return ok;
}

bool FlashStore::commit(std::span<const std::uint8_t> image, std::string& error) {
    const std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Why("cannot create " + temporary);
        return false;
    }
    const bool written = WriteAll(fd, image) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = Why("cannot store " + path_);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must survive a power cut.
    if (const int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    image_.assign(image.begin(), image.end());
    return true;
}

} // namespace kit::emu
