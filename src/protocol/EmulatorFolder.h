#pragma once
// Where emulated keyboards (kitemu) listen: one Unix-domain socket each, named
// "<model>-<pid>.sock", in $XDG_RUNTIME_DIR/kitemu. The folder must belong to the user and be
// closed to group and others (0700); sockets of another user or open to others are ignored.
#include "model/ModelProfile.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kit {

struct EmulatorSocket {
    std::string path;      // full path of the socket
    std::string name;      // "tallow-4711"
    std::string modelName; // "tallow"
    pid_t pid = 0;
};

// $XDG_RUNTIME_DIR/kitemu, or nothing (with the reason) when XDG_RUNTIME_DIR is not set.
std::optional<std::string> EmulatorFolderPath(std::string& error);
// Creates the folder (0700) if missing; false with the reason when it is not safe to use.
bool PrepareEmulatorFolder(const std::string& folder, std::string& error);
// A folder that exists, is a real folder (no link), belongs to us and grants nothing to others.
bool IsPrivateFolder(const std::string& folder, std::string& error);
// The sockets of running emulators in the folder, sorted by name. Sockets whose process is
// gone, that belong to someone else or that others could use are left out.
std::vector<EmulatorSocket> ListEmulatorSockets(const std::string& folder);
// The model as socket names carry it: "tallow".
std::string EmulatorModelName(Model model);
// Removes our sockets whose emulator died without cleaning up (its process is gone, or nothing
// listens on the socket any more), the hidden sockets of emulators that died starting up, and
// the state notes of emulators whose process is gone.
void RemoveStaleEmulatorSockets(const std::string& folder);
// Whether a connection to the socket at path is refused: nothing listens there.
bool SocketRefuses(const std::string& path);
// "<model>-<pid>.sock"
std::string EmulatorSocketFileName(const std::string& modelName, pid_t pid);
// Parses a socket file name; nothing when it is not one of ours (or not listening yet: ".name").
std::optional<EmulatorSocket> ParseEmulatorSocketName(const std::string& fileName);
bool ProcessAlive(pid_t pid);

// Beside each socket, "<model>-<pid>.state" holds the name of the emulator's state file (without
// its folder and its ".bin"), which names the emulated keyboard across restarts: written before
// the socket is in place, removed after it.
std::string EmulatorStateNotePath(const std::string& socketPath);
// The state name of the state file at statePath: "till-2" for ".../till-2.bin".
std::string EmulatorStateName(const std::string& statePath);
// Writes the note for the socket at socketPath; false with the reason when it cannot.
bool WriteEmulatorStateNote(const std::string& socketPath, const std::string& stateName, std::string& error);
// The state name the note beside the socket holds; empty when there is none (an older kitemu).
std::string ReadEmulatorStateNote(const std::string& socketPath);

} // namespace kit
