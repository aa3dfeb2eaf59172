#pragma once
// The emulated keyboard's socket in the emulator folder: listens, serves one host at a time (a
// second connection is told "busy" and closed at once, as a busy keyboard would do, also while
// a read streams), drops a host that falls silent or has gone (what it left queued is not run),
// and paces the reports both ways like a USB endpoint. What the reports mean is the
// KeyboardProtocol's business.
#include "EmulatorLog.h"
#include "FaultPlan.h"
#include "FlashStore.h"
#include "KeyboardProtocol.h"
#include "Pacer.h"

#include "protocol/Protocol.h"

#include <csignal>
#include <string>

namespace kit::emu {

class KeyboardServer {
public:
    struct Settings {
        std::string modelName; // "tallow"
        int packetCount = 0;
        bool pacing = true;
        bool answerQueries = true; // false: the stored image's query is an unknown command
        std::string folder;        // the emulator folder
    };

    KeyboardServer(Settings settings, FlashStore& flash, FaultPlan& faults)
        : settings_(std::move(settings)), log_(settings_.modelName),
          protocol_(settings_.packetCount, flash, faults, log_), flashPath_(flash.Path()), rxPacer_(settings_.pacing),
          txPacer_(settings_.pacing) {
        protocol_.AnswerQueries(settings_.answerQueries);
    }

    // Serves until stop is set (SIGINT, SIGTERM) or an unplug fault; the socket file is gone
    // when it returns. Returns the exit code.
    int Run(const volatile std::sig_atomic_t& stop);

private:
    enum class End { HostLeft, Unplugged, Stopped };
    // What one look at the host's socket found.
    enum class Received { Report, Malformed, Nothing, HungUp };

    bool Listen(std::string& error);
    // Accepts one host after the other until one unplugs the keyboard or the emulator stops.
    End ServeHosts();
    End Serve(int fd);
    // Waits a moment for the host, telling any second host meanwhile that the keyboard is busy.
    // The host socket's poll events: 0 when it has nothing.
    short AwaitHost(int fd);
    // Takes one message from the host, a report only when it is exactly 64 bytes; events are
    // AwaitHost's.
    static Received Receive(int fd, short events, proto::Report& report);
    void RefuseExtraHosts();
    // Whether the host has closed its end (its last reports may still be waiting).
    static bool HostHungUp(int fd);
    void Log(const std::string& line) const { log_.Write(line); }

    Settings settings_;
    EmulatorLog log_;
    KeyboardProtocol protocol_;
    std::string flashPath_;
    Pacer rxPacer_;
    Pacer txPacer_;
    std::string socketPath_;
    int listenFd_ = -1;
    const volatile std::sig_atomic_t* stop_ = nullptr;
};

} // namespace kit::emu
