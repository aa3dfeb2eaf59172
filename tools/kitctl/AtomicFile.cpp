#include "AtomicFile.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit::ctl {

namespace {

[[noreturn]] void CannotWrite(const std::string& path, int error) {
    throw ToolError("cannot write " + Quoted(path) + ": " + std::strerror(error));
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

// The temporary file: removed again unless it was renamed over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(std::vector<char> name) : name_(std::move(name)) {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_ && Exists())
            ::unlink(name_.data());
    }

    int fd() const { return fd_; }
    const char* name() const { return name_.data(); }

    // Closes the file and reports close's own error, which can be the first sign of a full disk.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        closed_ = true;
        return result;
    }
    void MarkRenamed() { renamed_ = true; }

private:
    bool Exists() const { return fd_ >= 0 || closed_; }

    std::vector<char> name_;
    int fd_ = -1;
    bool closed_ = false;
    bool renamed_ = false;
};

std::vector<char> TemplateNextTo(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return name;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes the rename itself durable. A folder that cannot be opened or synced does not undo a
// write that has already replaced the file, so failures here are ignored.
void SyncFolder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = ResolvedTarget(path);
    // Said up front: renaming onto a folder fails with less telling errors (EBUSY for ".").
    if (struct stat info{}; ::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        CannotWrite(path, EISDIR);
    const mode_t mode = NewFileMode(target.string());

    TemporaryFile temporary(TemplateNextTo(target));
    if (temporary.fd() < 0)
        CannotWrite(path, errno);
    if (::fchmod(temporary.fd(), mode) != 0)
        CannotWrite(path, errno);
    if (const int error = WriteAll(temporary.fd(), bytes); error != 0)
        CannotWrite(path, error);
    if (::fsync(temporary.fd()) != 0)
        CannotWrite(path, errno);
    if (temporary.Close() != 0)
        CannotWrite(path, errno);
    if (::rename(temporary.name(), target.c_str()) != 0)
        CannotWrite(path, errno);
    temporary.MarkRenamed();
    SyncFolder(target);
}

} // namespace kit::ctl
