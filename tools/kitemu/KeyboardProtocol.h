#pragma once
// The keyboard side of the protocol: the state machine that answers the host's reports (begin
// write, write data with its acknowledgements, commit with the stored image's checksum, begin
// read, the query of the stored image's checksum, abort). It knows nothing of sockets: its answers go to a HostChannel.
#include "EmulatorLog.h"
#include "FaultPlan.h"
#include "FlashStore.h"
#include "TransferFault.h"

#include "protocol/Protocol.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kit::emu {

// Where the keyboard's answers go: the connected host.
class HostChannel {
public:
    virtual ~HostChannel() = default;
    // False when the host has gone.
    virtual bool Send(const proto::Report& report) = 0;
    // Whether the emulator is to end (a read in progress stops at once).
    virtual bool StopRequested() const = 0;
    // A report the host has sent meanwhile, if any, taken now: a read streams only until the
    // host's next report, which ends it.
    virtual std::optional<proto::Report> Incoming() = 0;
};

class KeyboardProtocol {
public:
    // What the connection does after a report.
    enum class Next {
        Continue, // go on serving the host
        Stall,    // take and answer nothing more until the host disconnects
        Unplug,   // the keyboard vanishes
        Stop,     // the emulator is ending
    };

    KeyboardProtocol(int packetCount, FlashStore& flash, FaultPlan& faults, const EmulatorLog& log)
        : packetCount_(packetCount), flash_(flash), faults_(faults), log_(log) {}

    // A new host starts with no write in progress.
    void OnHostConnected();
    // false: the query of the stored image is an unknown command, as on a keyboard that predates it.
    void AnswerQueries(bool answer) { answerQueries_ = answer; }
    // The host has sent nothing for proto::kWriteSilence: a write in progress is discarded.
    void OnHostSilent();
    // Whether a write has begun and not ended (a host that leaves now stores nothing).
    bool WriteInProgress() const { return session_.has_value(); }
    // Answers one report of the host, and the reports that end a read it streams.
    Next Handle(const proto::Report& report, HostChannel& host);

private:
    struct WriteSession {
        std::vector<std::uint8_t> data; // at most the announced size
        std::size_t reports = 0;
        bool paddingClean = true;
        TransferFault fault;
    };

    Next HandleOne(const proto::Report& report, HostChannel& host);
    Next BeginWrite(const proto::Command& command, HostChannel& host);
    Next WriteData(const proto::Report& report, HostChannel& host);
    Next Commit(const proto::Command& command, HostChannel& host);
    // Stores a write that arrived whole and answers with the checksum of what the store holds.
    void Store(WriteSession& done, HostChannel& host);
    Next BeginRead(const proto::Command& command, HostChannel& host);
    // Answers with the checksum and size of the image read from the store now.
    Next QueryStored(const proto::Command& command, HostChannel& host);
    // Sends the stored image as read data reports, then the read's status.
    Next StreamImage(TransferFault& fault, HostChannel& host);
    Next Abort();
    void SendStatus(HostChannel& host, std::uint8_t opcode, proto::Status status, std::uint32_t crc = 0,
                    std::uint32_t count = 0) const;
    std::size_t ImageBytes() const;
    void Log(const std::string& line) const { log_.Write(line); }

    int packetCount_;
    FlashStore& flash_;
    FaultPlan& faults_;
    const EmulatorLog& log_;
    std::optional<WriteSession> session_;
    bool answerQueries_ = true;
    bool strayReported_ = false;          // in this run of stray write data reports
    std::optional<proto::Report> ending_; // the host's report that ended a read, to run next
};

} // namespace kit::emu
