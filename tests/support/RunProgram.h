#pragma once
// Runs a program as its own process, as a user or a script would, and collects its exit code
// and what it printed.
#include <optional>
#include <string>
#include <vector>

namespace kit::test {

struct ProgramResult {
    int exitCode = -1; // -1 when the process did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;

    std::vector<std::string> ErrLines() const;
};

struct ProgramOptions {
    // A file size limit (RLIMIT_FSIZE, bytes) for the child, to make a write fail part-way.
    std::optional<long> fileSizeLimit{};
    // An address space limit (RLIMIT_AS, bytes), to make an allocation fail.
    std::optional<long> addressSpaceLimit{};
    // The child is ended by SIGALRM after this many seconds, so that a hang fails the test.
    std::optional<unsigned> timeoutSeconds{};
    // When the test runs as root (as in CI), the child runs as this unprivileged user and group
    // instead, so that permission checks apply to it. Files it must reach need to be open to others.
    bool unprivileged = false;
    // NAME=value entries added to the child's environment (replacing a variable of that name).
    std::vector<std::string> environment{};
    // The child's stderr is a terminal (a pseudo-terminal in raw mode, read as the child writes),
    // for what a program shows only to a person; err holds what it wrote there.
    bool stderrTerminal = false;
};

// The user and group an unprivileged child runs as: nobody / nogroup.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs program (a path, or a name looked up in PATH) with args; waits for it to end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProgramOptions& options = {});

} // namespace kit::test
