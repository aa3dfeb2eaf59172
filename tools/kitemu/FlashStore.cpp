#include "FlashStore.h"

#include "file/FileNameText.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::emu {
namespace {

std::string Why(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string Shown(const std::string& path) {
    return "'" + MessageFileName(path) + "'";
}

// The state is a regular file; a folder, a FIFO (which would block the start for good) or a
// device is refused with its kind.
std::string NotAStateFile(const std::string& path, mode_t mode) {
    const char* kind = S_ISDIR(mode) ? "a folder" : S_ISFIFO(mode) ? "a FIFO" : "not a regular file";
    return "cannot use " + Shown(path) + " as the state file: it is " + kind;
}

constexpr std::string_view kTemporaryInfix = ".tmp-";

// The process number in a temporary state file's name (state name, ".tmp-", digits), or 0.
pid_t OwnerOfTemporary(std::string_view name, std::string_view stateName) {
    if (name.size() <= stateName.size() + kTemporaryInfix.size() || !name.starts_with(stateName) ||
        name.substr(stateName.size(), kTemporaryInfix.size()) != kTemporaryInfix) {
        return 0;
    }
    const std::string_view digits = name.substr(stateName.size() + kTemporaryInfix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return error == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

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

bool FlashStore::Load(std::string& error) {
    if (struct stat info{}; ::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = NotAStateFile(path_, info.st_mode);
        return false;
    }
    // O_NONBLOCK: should the path become a FIFO after the check, the open does not wait.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            std::fill(image_.begin(), image_.end(), std::uint8_t{0});
            return true;
        }
        error = Why("cannot read " + Shown(path_));
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        error = NotAStateFile(path_, info.st_mode);
        ::close(fd);
        return false;
    }
    if (ok && static_cast<std::size_t>(info.st_size) != image_.size()) {
        error = Shown(path_) + " holds " + std::to_string(info.st_size) + " bytes; this keyboard's image has " +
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
        error = Why("cannot read " + Shown(path_));
    }
    ::close(fd);
    return ok;
}

void FlashStore::RemoveLeftoverTemporaries() const {
    const std::filesystem::path state(path_);
    const std::string stateName = state.filename().string();
    std::error_code error; // a folder that cannot be listed has nothing to remove
    for (std::filesystem::directory_iterator entry(FolderOf(path_), error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t owner = OwnerOfTemporary(entry->path().filename().string(), stateName);
        // Another kitemu on the same state may be committing right now: its file stays.
        if (owner > 0 && (owner == ::getpid() || ProcessIsGone(owner))) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

bool FlashStore::Commit(std::span<const std::uint8_t> image, std::string& error) {
    const std::string temporary = path_ + std::string(kTemporaryInfix) + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Why("cannot create " + Shown(temporary));
        return false;
    }
    const bool written = WriteAll(fd, image) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = Why("cannot store " + Shown(path_));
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
