#include "RunProgram.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace kit::test {

std::vector<std::string> ProgramResult::ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream stream(err);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

namespace {

bool SetLimit(int resource, long bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::setrlimit(resource, &limit) == 0;
}

// Supplementary groups first, then the group, then the user: once the user is dropped, the
// others can no longer be changed.
bool DropPrivileges() {
    const gid_t group = kUnprivilegedId;
    return ::setgroups(1, &group) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

void OpenToOthers(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

// The program a child that drops its privileges can run: the build folder may be closed to
// others (a checkout under /root), so a copy in a folder open to them, "bin/" in it, with the
// programs it runs from beside itself (kitctl's kitctl-legend) beside it.
std::string ReachableCopy(const std::string& program, const TempFolder& folder) {
    namespace fs = std::filesystem;
    const fs::path bin = folder.Path() / "bin";
    fs::create_directory(bin);
    const fs::path copy = bin / fs::path(program).filename();
    fs::copy_file(program, copy);
    const std::string helperPrefix = fs::path(program).filename().string() + "-";
    for (const auto& entry : fs::directory_iterator(fs::path(program).parent_path())) {
        if (entry.is_regular_file() && entry.path().filename().string().rfind(helperPrefix, 0) == 0) {
            fs::copy_file(entry.path(), bin / entry.path().filename());
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        OpenToOthers(entry.path());
    }
    OpenToOthers(folder.Path());
    return copy.string();
}

// This process's environment with the entries given added; built before fork, as the child
// may only make async-signal-safe calls.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view current(*entry);
        const std::string_view name = current.substr(0, current.find('='));
        const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& add) {
            return add.size() > name.size() && add.compare(0, name.size(), name) == 0 && add[name.size()] == '=';
        });
        if (!replaced) {
            entries.emplace_back(current);
        }
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}
// A pseudo-terminal for the child's stderr: the master end stays here, the other end's name is
// opened in the child. Raw, so that what the child writes arrives as it is.
struct Terminal {
    int master = -1;
    std::string slaveName;

    Terminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        slaveName = ::ptsname(master);
        const int slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings{};
        if (slave < 0 || ::tcgetattr(slave, &settings) != 0) {
            throw std::runtime_error("cannot set up the pseudo-terminal");
        }
        ::cfmakeraw(&settings);
        ::tcsetattr(slave, TCSANOW, &settings);
        ::close(slave);
    }
    ~Terminal() { ::close(master); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Appends what arrives within timeoutMs; the bytes read, 0 (EIO) once no process holds the
    // other end any more.
    ssize_t ReadInto(std::string& text, int timeoutMs) const {
        pollfd entry{master, POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return 0;
        }
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return std::max<ssize_t>(got, 0);
    }
};

} // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const ProgramOptions& options) {
    // Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
    const TempFolder capture;
    const std::string outPath = capture.File("stdout");
    const std::string errPath = capture.File("stderr");

    const bool dropping = options.unprivileged && ::geteuid() == 0;
    std::optional<TempFolder> programFolder;
    if (dropping) {
        programFolder.emplace();
    }
    std::vector<std::string> argv{dropping ? ReachableCopy(program, *programFolder) : program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs = Pointers(argv);
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    std::vector<char*> cenv = Pointers(environment);
    std::optional<Terminal> terminal;
    if (options.stderrTerminal) {
        terminal.emplace();
    }

    // The files are opened before the fork: in the child only async-signal-safe calls may come
    // before exec, and open() is not one where a preload library (umockdev's) wraps it with a
    // lock that another thread may hold at the fork, which would leave the child waiting forever.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = terminal ? ::open(terminal->slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)
                             : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0) {
        ::close(out); // whichever did open; close(-1) does nothing
        ::close(err);
        throw std::runtime_error("cannot open the files that take the output");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out);
        ::close(err);
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) { // the copies stay open across exec
            ::_exit(127);
        }
        if (options.fileSizeLimit && !SetLimit(RLIMIT_FSIZE, *options.fileSizeLimit)) {
            ::_exit(127);
        }
        if (options.addressSpaceLimit && !SetLimit(RLIMIT_AS, *options.addressSpaceLimit)) {
            ::_exit(127);
        }
        if (dropping && !DropPrivileges()) {
            ::_exit(126);
        }
        if (options.timeoutSeconds) {
            ::alarm(*options.timeoutSeconds); // a pending alarm survives exec
        }
        ::execvpe(cargs[0], cargs.data(), cenv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    int status = 0;
    std::string terminalText;
    while (true) {
        const pid_t ended = ::waitpid(pid, &status, terminal ? WNOHANG : 0);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
        if (terminal) {
            terminal->ReadInto(terminalText, 20); // read as it comes, so that the child never blocks
        }
    }
    while (terminal && terminal->ReadInto(terminalText, 100) > 0) {
    }
    ProgramResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = ReadBytes(outPath);
    result.err = terminal ? terminalText : ReadBytes(errPath);
    return result;
}

} // namespace kit::test
