#include "FileInput.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string ReadFileBytes(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        CannotRead(path, std::strerror(errno));

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            CannotRead(path, std::strerror(errno));
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxInputBytes) {
            CannotRead(path, "file is larger than " + std::to_string(kMaxInputBytes / (1024 * 1024)) + " MiB");
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::unique_ptr<LoadedConfig> StartUpConfig(const ModelProfile& profile) {
    auto loaded = std::make_unique<LoadedConfig>();
    loaded->config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    return loaded;
}

std::unique_ptr<LoadedConfig> LoadConfigFile(const std::string& path, const ModelProfile& profile) {
    const std::string bytes = ReadFileBytes(path);
    auto loaded = StartUpConfig(profile);
    ParseConfigText(TextUpToNull(bytes), profile, loaded->config, {}, &loaded->issues);
    return loaded;
}

} // namespace kit::ctl
