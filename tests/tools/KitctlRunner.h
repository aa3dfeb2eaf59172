#pragma once
// Runs the kitctl binary as its own process and collects what it printed, and a temporary
// folder for the files of one test.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit::test {

struct KitctlResult {
    int exitCode = -1; // -1 when the process did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;

    std::vector<std::string> errLines() const;
};

struct KitctlOptions {
    // A file size limit (RLIMIT_FSIZE, bytes) for the child, to make a write fail part-way.
    std::optional<long> fileSizeLimit{};
    // An address space limit (RLIMIT_AS, bytes), to make an allocation fail.
    std::optional<long> addressSpaceLimit{};
    // The child is ended by SIGALRM after this many seconds, so that a hang fails the test.
    std::optional<unsigned> timeoutSeconds{};
    // When the test runs as root (as in CI), the child runs as this unprivileged user and group
    // instead, so that permission checks apply to it. Files it must reach need to be open to others.
    bool unprivileged = false;
};

// The user and group an unprivileged child runs as: nobody / nogroup.
inline constexpr unsigned kUnprivilegedId = 65534;

KitctlResult RunKitctl(const std::vector<std::string>& args, const KitctlOptions& options = {});

class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

} // namespace kit::test
