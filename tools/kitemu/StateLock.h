#pragma once
// One kitemu for each state file: two on one file would each serve their own copy of the stored
// image, and the file would hold whichever committed last. The emulator holds a lock on
// "<state>.lock" beside the state file for as long as it runs; the state file itself cannot
// carry the lock, as every commit replaces it with a new file. The lock goes by the file, not
// by the name it was given: the lock file lies beside the file at the end of the state path's
// links, so that two emulators given one file under two names (a link to it, a link to its
// folder) still meet. The lock is flock's,
// so that it goes with the process however that ends; the lock file stays (removing it would
// race with an emulator that is starting).
#include <optional>
#include <string>

namespace kit::emu {

class StateLock {
public:
    // Takes the lock of the state file stateFile, the end of the links of statePath (the name
    // the user gave, for messages); nothing, with the reason in error, when another emulator
    // holds it or the lock file cannot be used. In a folder this user cannot write no commit
    // can succeed, so that nothing is to be kept apart: there the lock is taken without a file.
    static std::optional<StateLock> Take(const std::string& statePath, const std::string& stateFile,
                                         std::string& error);

    StateLock(StateLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    StateLock& operator=(StateLock&& other) noexcept;
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;
    ~StateLock();

private:
    explicit StateLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

} // namespace kit::emu
