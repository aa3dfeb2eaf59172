/*
 * Runs the program at KITCTL_PATH in a child process and hands back its exit status, ending signal
 * and printed bytes. RunKitctl prepares paths and arguments, then forks; the child redirects its
 * output, applies the requested limits, drops privileges and executes. The parent waits before it
 * reads the capture files, so the result holds finished output. TempFolder owns the folders this
 * needs and deletes them when the call returns or throws.
 */
#include "KitctlRunner.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit::test {

// A final newline adds no extra line: "a\nb" and "a\nb\n" both give two lines, and empty stderr
// gives none.
std::vector<std::string> KitctlResult::errLines() const {
    std::vector<std::string> lines;
    std::istringstream stream(err);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("test cannot read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("test cannot write " + path);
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
    // The chain stops at the first failure. For root, setuid changes the real, effective and saved
    // ids, so the child cannot return to root.
    return ::setgroups(1, &group) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

} // namespace

KitctlResult RunKitctl(const std::vector<std::string>& args, const KitctlOptions& options) {
    // Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
    const TempFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";

    // The build folder may be closed to others (a checkout under /root): an unprivileged child
    // runs a copy of kitctl from a folder it can reach.
    const bool dropping = options.unprivileged && ::geteuid() == 0;
    std::optional<TempFolder> programFolder;
    std::string program = KITCTL_PATH;
    if (dropping) {
        namespace fs = std::filesystem;
        programFolder.emplace();
        program = *programFolder / "kitctl";
        fs::copy_file(KITCTL_PATH, program);
        fs::permissions(programFolder->path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(program, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    // The pointers refer into argv's strings, so argv must stay unchanged until exec. The list is
    // built before the fork because growing a vector allocates memory.
    for (std::string& arg : argv)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both files are opened before privileges are dropped: the capture folder is private to
        // the test's user, but descriptors already open keep working.
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        // The limit covers the capture files too. A write beyond it raises SIGXFSZ, or fails with
        // EFBIG if that signal is ignored.
        if (options.fileSizeLimit && !SetLimit(RLIMIT_FSIZE, *options.fileSizeLimit))
            ::_exit(127);
        if (options.addressSpaceLimit && !SetLimit(RLIMIT_AS, *options.addressSpaceLimit))
            ::_exit(127);
        if (dropping && !DropPrivileges())
            ::_exit(126);
        if (options.timeoutSeconds)
            ::alarm(*options.timeoutSeconds); // a pending alarm survives exec
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    KitctlResult result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // A run ended by the alarm arrives here: signal becomes SIGALRM and exitCode stays -1.
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = ReadBytes(outPath);
    result.err = ReadBytes(errPath);
    return result;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kitctl-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken away the owner's permissions on this folder, which would stop the
    // removal. The error_code overloads keep a failed cleanup from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace kit::test
