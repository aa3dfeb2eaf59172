#include "file/AtomicFile.h"

#include "file/OutputTarget.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The temporary file: removed again unless it was renamed over the target.
class TemporaryFile {
public:
    TemporaryFile(const std::filesystem::path& target, const std::string& prefix) {
        const std::string pattern =
            (prefix.empty() ? (FolderOf(target) / ("." + target.filename().string() + ".")).string() : prefix) +
            "XXXXXX";
        name_.assign(pattern.begin(), pattern.end());
        name_.push_back('\0');
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC); // O_CREAT | O_EXCL: a new file, a link is not followed
        created_ = fd_ >= 0;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !renamed_) {
            ::unlink(name_.data());
        }
    }

    int Fd() const { return fd_; }
    const char* Name() const { return name_.data(); }

    // Closes the file and reports close's own error, which can be the first sign of a full disk.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }
    void MarkRenamed() { renamed_ = true; }

private:
    std::vector<char> name_;
    int fd_ = -1;
    bool created_ = false;
    bool renamed_ = false;
};

// Makes the rename itself durable. A folder that cannot be opened or synced does not undo a
// write that has already replaced the file, so failures here are ignored.
void SyncFolder(const std::filesystem::path& target) {
    const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

AtomicWriteResult Failed(AtomicWriteStep step, int error) {
    return {step, error};
}

std::optional<mode_t> ExistingFileMode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    return std::nullopt;
}

// The umask as the kernel reports it. Reading it by setting it (umask(0), then back) would open
// a moment in which another thread of the windows' process creates files open to everyone.
// Where the kernel does not say, the new file is the user's alone.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return 0666 & ~static_cast<mode_t>(mask & 0777);
        }
    }
    return 0600;
}

} // namespace

int WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO; // no progress and no reason: give up rather than loop for good
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::string AtomicWriteResult::Reason() const {
    return refusal != nullptr ? refusal : std::strerror(error);
}

AtomicWriteResult ReplaceFileAtomically(const std::string& target, std::string_view bytes,
                                        const AtomicWriteOptions& options) {
    const OutputTarget resolved = ResolveOutputTarget(target);
    if (!resolved.Allowed()) {
        return {AtomicWriteStep::Refused, resolved.error, resolved.refusal};
    }
    const std::string& file = resolved.path; // what is replaced: the end of target's links
    std::optional<mode_t> mode = options.mode;
    if (options.likeExistingFile) {
        mode = ExistingFileMode(file);
        // The check open() would make (root may write anything), by the effective user.
        if (mode && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            return Failed(AtomicWriteStep::Refused, errno);
        }
        if (!mode) {
            mode = NewFileMode();
        }
    }
    TemporaryFile temporary(file, options.temporaryPrefix);
    if (temporary.Fd() < 0) {
        return Failed(AtomicWriteStep::CreateTemporary, errno);
    }
    if (mode && ::fchmod(temporary.Fd(), *mode) != 0) {
        return Failed(AtomicWriteStep::Write, errno);
    }
    if (const int error = WriteAllBytes(temporary.Fd(), bytes); error != 0) {
        return Failed(AtomicWriteStep::Write, error);
    }
    if (::fsync(temporary.Fd()) != 0 || temporary.Close() != 0) {
        return Failed(AtomicWriteStep::Write, errno);
    }
    if (::rename(temporary.Name(), file.c_str()) != 0) {
        return Failed(AtomicWriteStep::Rename, errno);
    }
    temporary.MarkRenamed();
    SyncFolder(file);
    return {};
}

} // namespace kit
