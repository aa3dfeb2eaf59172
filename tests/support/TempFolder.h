#pragma once
// Folders that live as long as a test: a temporary folder removed at the end, and one that is
// an environment variable's value meanwhile (a private XDG_RUNTIME_DIR or XDG_DATA_HOME), so
// that tests running in parallel never see each other's files, settings or emulator sockets.
#include <filesystem>
#include <string>

namespace kit::test {

// A fresh folder (0700) under parent; it and everything in it are removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    virtual ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of name inside the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A fresh folder that is the value of the environment variable while the object lives; the
// previous value, or its absence, comes back at the end.
class FolderInEnvironment : public TempFolder {
public:
    explicit FolderInEnvironment(std::string variable,
                                 const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~FolderInEnvironment() override;

private:
    std::string variable_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// XDG_RUNTIME_DIR, where kitemu puts its socket and the programs look for it. Under /tmp
// rather than TMPDIR: a socket's path must stay short (108 bytes).
class PrivateRuntime : public FolderInEnvironment {
public:
    PrivateRuntime() : FolderInEnvironment("XDG_RUNTIME_DIR", "/tmp") {}
};

} // namespace kit::test
