/*
 * Runs the emulator as a child process and makes raw Unix sockets for tests. The constructor
 * spawns the child and polls until its socket is listed; Stop and WaitForExit then end or await it
 * and reap it. They share pid_, which is positive only while there is a child still to reap, so no
 * signal goes to a process id the system may have reused. A failed start does not throw:
 * Attached() stays false.
 */
#include "Kitemu.h"

#include "protocol/EmulatorFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kit::test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

Kitemu::Kitemu(const std::string& model, const std::string& state, const std::vector<std::string>& extra, bool pacing) {
    std::vector<std::string> args{KITEMU_PATH, "--model", model, "--state", state};
    if (!pacing) {
        args.emplace_back("--no-pacing");
    }
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, so args must be complete by now: growing it
    // later could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Setting the variable to any value, even an empty one, keeps the child's messages on the
    // test's stderr.
    if (std::getenv("KIT_TEST_VERBOSE") == nullptr) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::string error;
    const auto folder = EmulatorFolderPath(error);
    const auto deadline = Clock::now() + 5s;
    while (pid_ > 0 && folder && Clock::now() < deadline && !attached_ && exitStatus_ < 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) { // ended before attaching (refused to start)
            // An early exit with code 2 is kept as 2 and a death by signal as 255; WaitForExit
            // hands it out later, while Stop returns -1.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
            pid_ = -1;
            break;
        }
        for (const auto& socket : ListEmulatorSockets(*folder)) {
            // Matching by process id keeps another emulator's socket from counting as this
            // child's.
            attached_ = attached_ || socket.pid == pid_;
        }
        std::this_thread::sleep_for(10ms);
    }
}

Kitemu::~Kitemu() {
    Stop();
}

int Kitemu::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    return WaitForExit(10s);
}

int Kitemu::WaitForExit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) {
        return exitStatus_;
    }
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        // A child that outlives the limit is killed and still reaped, so that no zombie stays
        // behind; the caller gets -1, as for a death by signal.
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string KitemuPath() {
    return KITEMU_PATH;
}

ProgramResult RunKitemu(const std::vector<std::string>& args, const ProgramOptions& options) {
    return RunProgram(KitemuPath(), args, options);
}

namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
}

} // namespace

void LeaveDeadSocket(const std::string& path) {
    const auto address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    // Without the socket file the tests that use it would check nothing: fail loudly instead.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (bound) {
        ::chmod(path.c_str(), 0600);
    }
    if (fd >= 0) {
        ::close(fd); // the file stays; nothing listens on it
    }
    // Thrown only after the close, so a failed bind, such as on a path that already exists, leaks
    // no descriptor.
    if (!bound) {
        throw std::runtime_error("cannot leave a socket file at " + path);
    }
}

int ConnectRaw(const std::string& path) {
    const auto address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and must close it.
    return fd;
}

} // namespace kit::test
