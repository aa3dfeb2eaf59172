#pragma once
// The keyboard side of the protocol, served on a Unix-domain socket in the emulator folder.
// One host at a time; a second connection is told "busy" and closed, as a busy keyboard would do.
#include "FaultPlan.h"
#include "FlashStore.h"
#include "Pacer.h"

#include "device/Protocol.h"

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace kit::emu {

class KeyboardServer {
public:
    struct Settings {
        std::string modelName; // "tallow"
        int packetCount = 0;
        bool pacing = true;
        std::string folder; // the emulator folder
    };

    KeyboardServer(Settings settings, FlashStore& flash, FaultPlan& faults)
        : settings_(std::move(settings)), flash_(flash), faults_(faults), rxPacer_(settings_.pacing),
          txPacer_(settings_.pacing) {}

    // Serves until stop is set (SIGINT, SIGTERM) or an unplug fault; the socket file is gone
    // when it returns. Returns the exit code.
    int run(const volatile std::sig_atomic_t& stop);

private:
    enum class End { HostLeft, Unplugged, Stopped };

    struct WriteSession {
        std::vector<std::uint8_t> data; // at most the announced size
        std::size_t reports = 0;
        bool paddingClean = true;
        std::optional<Fault> fault;
    };

    bool listen(std::string& error);
    End serve(int fd);
    End handle(int fd, const proto::Report& report);
    End beginWrite(int fd, const proto::Command& command);
    End writeData(int fd, const proto::Report& report);
    End commit(int fd, const proto::Command& command);
    End read(int fd, const proto::Command& command);
    // False when the host has gone.
    bool send(int fd, const proto::Report& report);
    bool sendStatus(int fd, std::uint8_t opcode, proto::Status status, std::uint32_t crc = 0, std::uint32_t count = 0);
    void log(const std::string& line) const;
    void refuseExtraHosts();
    // Whether the host has closed its end (its last reports may still be waiting).
    static bool hostHungUp(int fd);

    Settings settings_;
    FlashStore& flash_;
    FaultPlan& faults_;
    Pacer rxPacer_;
    Pacer txPacer_;
    std::string socketPath_;
    int listenFd_ = -1;
    const volatile std::sig_atomic_t* stop_ = nullptr;
    std::optional<WriteSession> session_;
    bool stalled_ = false;
    bool strayReported_ = false;
};

} // namespace kit::emu
