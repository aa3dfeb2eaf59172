#include "FileInput.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::ctl {

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& reason) {
    throw ToolError("cannot read " + Quoted(path) + ": " + reason);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// What a path names when it is not a regular file, for the message that refuses it.
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// A FIFO, a terminal or a device may never end or never answer: only regular files are read.
void RefuseAllButRegularFiles(const std::string& path, mode_t mode) {
    if (S_ISDIR(mode))
        CannotRead(path, std::strerror(EISDIR));
    if (!S_ISREG(mode))
        CannotRead(path, "it is " + KindOf(mode) + ", not a regular file");
}

} // namespace

std::string ReadFileBytes(const std::string& path) {
    // Checked before opening too, as opening a device can already act on it.
    if (struct stat info{}; ::stat(path.c_str(), &info) == 0)
        RefuseAllButRegularFiles(path, info.st_mode);
    // O_NONBLOCK: should the path become a FIFO meanwhile, opening it does not wait for a
    // writer. For the regular file that is read, the flag changes nothing.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        CannotRead(path, std::strerror(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        CannotRead(path, std::strerror(errno));
    RefuseAllButRegularFiles(path, info.st_mode);
    const std::string tooLarge = "file is larger than " + std::to_string(kMaxInputBytes / (1024 * 1024)) + " MiB";
    if (static_cast<std::size_t>(info.st_size) > kMaxInputBytes)
        CannotRead(path, tooLarge);

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size)); // one allocation of the right size
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            CannotRead(path, std::strerror(errno));
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxInputBytes) // the file grew meanwhile
            CannotRead(path, tooLarge);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::unique_ptr<LoadedConfig> StartUpConfig(const ModelProfile& profile) {
    auto loaded = std::make_unique<LoadedConfig>();
    loaded->config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    return loaded;
}

std::unique_ptr<LoadedConfig> LoadConfigFile(const std::string& path, const ModelProfile& profile,
                                             const ParseIssueSink& onIssue) {
    const std::string bytes = ReadFileBytes(path);
    auto loaded = StartUpConfig(profile);
    ParseConfigText(TextUpToNull(bytes), profile, loaded->config, {}, onIssue);
    return loaded;
}

} // namespace kit::ctl
