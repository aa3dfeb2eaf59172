#pragma once
// What the device tests share: a private runtime folder per test, kitemu run as a real
// process in it, and a window that records the library's messages.
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kit::test {

// A fresh folder (0700) that is XDG_RUNTIME_DIR while the object lives; removed at the end.
class PrivateRuntime {
public:
    PrivateRuntime();
    ~PrivateRuntime();
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// kitemu as a child process in the current XDG_RUNTIME_DIR.
class Kitemu {
public:
    // Starts kitemu --model model --state state [--no-pacing] extra... and waits until its
    // socket is there (a few seconds at most).
    Kitemu(const std::string& model, const std::string& state, const std::vector<std::string>& extra = {},
           bool pacing = false);
    ~Kitemu();
    Kitemu(const Kitemu&) = delete;
    Kitemu& operator=(const Kitemu&) = delete;

    bool attached() const { return attached_; }
    pid_t pid() const { return pid_; }
    // SIGTERM, then the exit status (-1 when it did not end normally).
    int stop();
    // Waits for the process to end by itself (an unplug fault); its exit status, or -1.
    int waitForExit(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    bool attached_ = false;
    int exitStatus_ = -1; // once it has ended
};

// A window that records every message posted to it.
class MessageRecorder : public QObject {
public:
    std::vector<std::pair<int, std::intptr_t>> messages;
    // Called for each message once it is recorded, as a window's handler would be.
    std::function<void(int message, std::intptr_t wParam)> onMessage;

    // Handles events until done() holds or limit has passed; returns done().
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The wParam of the first UM_TRANSFER_RESULT, if one came.
    std::optional<int> result() const;
    int count(int message) const;
    // Waits for a transfer result; nothing when none came within limit.
    std::optional<int> waitForResult(std::chrono::milliseconds limit = std::chrono::seconds(20));

protected:
    bool event(QEvent* event) override;
};

// A Unix-domain socket file at path that nothing listens on, as an emulator that died leaves.
void LeaveDeadSocket(const std::string& path);
// A connected SOCK_SEQPACKET socket to path, or -1.
int ConnectRaw(const std::string& path);

std::vector<std::uint8_t> ReadFile(const std::string& path);
// The file's text, for showing a command's output when a check fails.
std::string ReadText(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Runs a command line through the shell; its exit code. Output goes to outputFile if given.
int RunCommand(const std::string& commandLine, const std::string& outputFile = "/dev/null");

} // namespace kit::test
