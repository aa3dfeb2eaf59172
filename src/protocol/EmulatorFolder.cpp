/*
 * Names, checks, lists and cleans up the sockets of emulated keyboards in one folder per user. The
 * folder is the only shared state: a socket's file name carries the model and process ID, and a
 * note beside it carries the state name, so listing and cleaning work from the directory entries
 * alone. Both first require IsPrivateFolder to accept the folder and do nothing otherwise.
 * ParseEmulatorSocketName is the common filter for names, and ProcessAlive decides whether the
 * owner still runs.
 */
#include "protocol/EmulatorFolder.h"

#include "file/AtomicFile.h"
#include "file/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kit {

std::optional<std::string> EmulatorFolderPath(std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty value counts as unset; otherwise the path would become "/kitemu" at the root.
    if (runtime == nullptr || *runtime == '\0') {
        error = "XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    return std::string(runtime) + "/kitemu";
}

bool IsPrivateFolder(const std::string& folder, std::string& error) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test below
    // instead of passing on its target's merits.
    if (::lstat(folder.c_str(), &info) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    if (info.st_uid != ::getuid()) {
        error = folder + " belongs to another user";
        return false;
    }
    // Any permission bit for group or others is refused: 0700 & 077 is 0, while 0750 & 077 leaves
    // 050.
    if ((info.st_mode & 077) != 0) {
        error = folder + " is open to other users (it must be 0700)";
        return false;
    }
    return true;
}

bool PrepareEmulatorFolder(const std::string& folder, std::string& error) {
    // A folder that already exists is no error here, because its type, owner and mode are checked
    // next, just as for a new one.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    return IsPrivateFolder(folder, error);
}

std::string EmulatorModelName(Model model) {
    std::string name(ProfileFor(model).modelName);
    // Maps only A to Z, so the result does not depend on the locale.
    for (char& c : name) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

std::string EmulatorSocketFileName(const std::string& modelName, pid_t pid) {
    return modelName + "-" + std::to_string(pid) + ".sock";
}

// Splits "tallow-4711.sock" into the name "tallow-4711", the model "tallow" and the process ID
// 4711. The path stays empty, since only the caller knows the folder.
std::optional<EmulatorSocket> ParseEmulatorSocketName(const std::string& fileName) {
    constexpr std::string_view kSuffix = ".sock";
    // A leading dot marks a kitemu's socket before it listens (KeyboardServer::Listen): not a
    // keyboard yet.
    if (!fileName.ends_with(kSuffix) || fileName.starts_with('.')) {
        return std::nullopt;
    }
    const std::string name = fileName.substr(0, fileName.size() - kSuffix.size());
    // The last dash separates the process ID, so a model name may contain dashes itself: "a-b-12"
    // gives "a-b" and 12.
    const auto dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const std::string digits = name.substr(dash + 1);
    // Nine digits reach at most 999999999, which fits a 32-bit signed integer, so std::stol below
    // cannot overflow or meet a non-digit.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    EmulatorSocket socket;
    socket.name = name;
    socket.modelName = name.substr(0, dash);
    socket.pid = static_cast<pid_t>(std::stol(digits));
    return socket;
}

namespace {

constexpr std::string_view kSocketSuffix = ".sock";
constexpr std::string_view kNoteSuffix = ".state";
constexpr std::size_t kMaxStateName = 255; // a file name's length

// Only what a selector and a folder name can carry whole: printable ASCII but '/'.
bool UsableStateName(std::string_view name) {
    // The space (0x20) is excluded too, and so are bytes from 0x80 up, whether char is signed or
    // not.
    return !name.empty() && name.size() <= kMaxStateName &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '/'; });
}

} // namespace

std::string EmulatorStateNotePath(const std::string& socketPath) {
    const std::string base = socketPath.ends_with(kSocketSuffix)
                                 ? socketPath.substr(0, socketPath.size() - kSocketSuffix.size())
                                 : socketPath;
    return base + std::string(kNoteSuffix);
}

std::string EmulatorStateName(const std::string& statePath) {
    const auto slash = statePath.rfind('/');
    std::string name = statePath.substr(slash == std::string::npos ? 0 : slash + 1);
    // The size test keeps a file called just ".bin" from ending up with an empty name.
    if (name.ends_with(".bin") && name.size() > 4) {
        name.resize(name.size() - 4);
    }
    return name;
}

// The name is stored as given, without a line end; ReadEmulatorStateNote is where unusable content
// is turned away.
bool WriteEmulatorStateNote(const std::string& socketPath, const std::string& stateName, std::string& error) {
    const std::string note = EmulatorStateNotePath(socketPath);
    const AtomicWriteResult written = ReplaceFileAtomically(note, stateName);
    if (!written.Succeeded()) {
        error = "cannot write " + note + ": " + written.Reason();
        return false;
    }
    return true;
}

std::string ReadEmulatorStateNote(const std::string& socketPath) {
    const InputFile note = ReadInputFile(EmulatorStateNotePath(socketPath), kMaxStateName);
    // An unreadable, empty or unusable note looks the same to the caller as a missing one. Even a
    // trailing newline makes the content unusable.
    return note.Ok() && UsableStateName(note.bytes) ? note.bytes : std::string();
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled by us. The test for pid > 0 comes first because kill takes 0 and negative
    // values as process groups.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Returns true only on a definite ECONNREFUSED. A path that is too long, a failed socket call or
// another connect error gives false, so that RemoveStaleEmulatorSockets does not delete a socket
// on a doubtful answer. A listening emulator sees a connection that is closed at once.
bool SocketRefuses(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL, which the memcpy below copies along with
    // it.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Evaluated before close, which could overwrite errno.
    const bool refused =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

void RemoveStaleEmulatorSockets(const std::string& folder) {
    std::string ignored;
    if (!IsPrivateFolder(folder, ignored)) {
        return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string fileName = entry->d_name;
        // Another kitemu starting at the same moment binds under the hidden name and listens
        // just after: its socket refuses until then, so only a dead owner makes it stale.
        const bool binding = fileName.starts_with('.');
        // The leading dot is dropped before parsing, because the parser rejects hidden names and
        // the owner's process ID is needed here.
        const auto socket = ParseEmulatorSocketName(binding ? fileName.substr(1) : fileName);
        const std::string path = folder + "/" + fileName;
        struct stat info {};
        if (fileName.ends_with(kNoteSuffix)) {
            // The note's name is turned back into its socket's, "tallow-4711.state" into
            // "tallow-4711.sock", to reuse the parser. Notes are judged by the process ID alone,
            // as there is nothing to connect to.
            const auto owner = ParseEmulatorSocketName(fileName.substr(0, fileName.size() - kNoteSuffix.size()) +
                                                       std::string(kSocketSuffix));
            if (owner && !ProcessAlive(owner->pid)) {
                ::unlink(path.c_str());
            }
            continue;
        }
        // A live process ID may have been given to another process since: a socket nobody
        // listens on is stale too.
        if (socket && ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid() &&
            (!ProcessAlive(socket->pid) || (!binding && SocketRefuses(path)))) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

std::vector<EmulatorSocket> ListEmulatorSockets(const std::string& folder) {
    std::vector<EmulatorSocket> sockets;
    std::string ignored;
    if (!IsPrivateFolder(folder, ignored)) {
        return sockets;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return sockets;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden sockets drop out here, since the parser refuses a leading dot.
        auto socket = ParseEmulatorSocketName(entry->d_name);
        if (!socket) {
            continue;
        }
        socket->path = folder + "/" + entry->d_name;
        struct stat info {};
        // Liveness is judged by the process ID; no connection is tried, so listing does not
        // disturb a running emulator.
        if (::lstat(socket->path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid() ||
            (info.st_mode & 077) != 0 || !ProcessAlive(socket->pid)) {
            continue;
        }
        sockets.push_back(*socket);
    }
    ::closedir(dir);
    // readdir gives no useful order. Names compare as text, so "tallow-10" comes before
    // "tallow-9".
    std::sort(sockets.begin(), sockets.end(),
              [](const EmulatorSocket& a, const EmulatorSocket& b) { return a.name < b.name; });
    return sockets;
}

} // namespace kit
