#pragma once
// The built kitemu, run as a child process in the current XDG_RUNTIME_DIR (a PrivateRuntime),
// and the leftovers of an emulator that died.
#include "RunProgram.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kit::test {

class Kitemu {
public:
    // Starts kitemu --model model --state state [--no-pacing] extra... and waits until the
    // device library sees it attached (a few seconds at most).
    Kitemu(const std::string& model, const std::string& state, const std::vector<std::string>& extra = {},
           bool pacing = false);
    ~Kitemu();
    Kitemu(const Kitemu&) = delete;
    Kitemu& operator=(const Kitemu&) = delete;

    bool Attached() const { return attached_; }
    pid_t Pid() const { return pid_; }
    // SIGTERM, then the exit status (-1 when it did not end normally).
    int Stop();
    // Waits for the process to end by itself (an unplug fault); its exit status, or -1.
    int WaitForExit(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    bool attached_ = false;
    int exitStatus_ = -1; // once it has ended
};

// The built kitemu.
std::string KitemuPath();

// Runs kitemu with args to its end, for a start that is refused: its exit code and messages.
ProgramResult RunKitemu(const std::vector<std::string>& args, const ProgramOptions& options = {});

// A Unix-domain socket file at path that nothing listens on, as an emulator that died leaves.
void LeaveDeadSocket(const std::string& path);
// A connected SOCK_SEQPACKET socket to path, or -1.
int ConnectRaw(const std::string& path);

} // namespace kit::test
