#include "RunProgram.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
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
// private modules it opens from beside itself (kitctl's) at the same place relative to it.
std::string ReachableCopy(const std::string& program, const TempFolder& folder) {
    namespace fs = std::filesystem;
    const fs::path bin = folder.Path() / "bin";
    fs::create_directory(bin);
    const fs::path copy = bin / fs::path(program).filename();
    fs::copy_file(program, copy);
    const fs::path modules = fs::path(program).parent_path() / KIT_PRIVATE_LIB_DIR_FROM_BIN;
    const fs::path modulesCopy = (bin / KIT_PRIVATE_LIB_DIR_FROM_BIN).lexically_normal();
    if (fs::is_directory(modules)) {
        fs::create_directories(modulesCopy);
        fs::copy(modules, modulesCopy, fs::copy_options::recursive);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        OpenToOthers(entry.path());
    }
    OpenToOthers(folder.Path());
    return copy.string();
}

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
    std::vector<char*> cargs;
    for (std::string& arg : argv) {
        cargs.push_back(arg.data());
    }
    cargs.push_back(nullptr);

    // The files are opened before the fork: in the child only async-signal-safe calls may come
    // before exec, and open() is not one where a preload library (umockdev's) wraps it with a
    // lock that another thread may hold at the fork, which would leave the child waiting forever.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0) {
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
        ::execvp(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    ProgramResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    return result;
}

} // namespace kit::test
