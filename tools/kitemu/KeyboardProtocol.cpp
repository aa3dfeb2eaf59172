#include "KeyboardProtocol.h"

#include "protocol/Crc32.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace kit::emu {
namespace {

// Image bytes in write data report index; the rest of the last report is padding.
std::size_t CarriedBytes(std::size_t index, int packetCount) {
    const std::size_t total = static_cast<std::size_t>(packetCount) * proto::kPacketBytes;
    const std::size_t from = index * proto::kPayloadSize;
    return from >= total ? proto::kPayloadSize : std::min(proto::kPayloadSize, total - from);
}

// The padding after the image must be zero: anything else means the stream is not what the
// host sent.
bool PaddingIsZero(const proto::Report& report, std::size_t carried) {
    return std::all_of(report.begin() + 1 + static_cast<std::ptrdiff_t>(carried), report.end(),
                       [](std::uint8_t b) { return b == 0; });
}

// Read data report index: bytes 0..62 of packet index of the stored image.
proto::Report ReadDataReport(const std::vector<std::uint8_t>& image, std::size_t index) {
    proto::Report report{};
    report[0] = proto::kReadDataReport;
    std::memcpy(report.data() + 1, image.data() + index * proto::kPacketBytes, proto::kPayloadSize);
    return report;
}

// What the connection does after a data report that a fault struck.
KeyboardProtocol::Next AfterFault(ReportFate fate) {
    switch (fate) {
    case ReportFate::Stalled:
        return KeyboardProtocol::Next::Stall;
    case ReportFate::Unplugged:
        return KeyboardProtocol::Next::Unplug;
    default:
        return KeyboardProtocol::Next::Continue;
    }
}

std::string Packets(int count) {
    return std::to_string(count) + " packets";
}

} // namespace

void KeyboardProtocol::OnHostConnected() {
    session_.reset();
    strayReported_ = false;
}

void KeyboardProtocol::OnHostSilent() {
    if (session_) {
        Log("host silent for " + std::to_string(proto::kWriteSilence.count()) +
            " s during a write: write discarded, nothing stored");
    }
    session_.reset();
}

KeyboardProtocol::Next KeyboardProtocol::Handle(const proto::Report& report, HostChannel& host) {
    Next next = HandleOne(report, host);
    while (next == Next::Continue && ending_) {
        const proto::Report ending = *ending_;
        ending_.reset();
        next = HandleOne(ending, host);
    }
    return next;
}

KeyboardProtocol::Next KeyboardProtocol::HandleOne(const proto::Report& report, HostChannel& host) {
    if (report[0] == proto::kWriteDataReport) {
        return WriteData(report, host);
    }
    strayReported_ = false; // any other report ends a run of stray write data reports
    if (report[0] != proto::kCommandReport) {
        return Next::Continue;
    }
    const auto command = proto::DecodeCommand(report);
    switch (command.opcode) {
    case proto::kBeginWrite:
        return BeginWrite(command, host);
    case proto::kCommit:
        return Commit(command, host);
    case proto::kBeginRead:
        return BeginRead(command, host);
    case proto::kAbort:
        return Abort();
    case proto::kQueryStored:
        if (answerQueries_) {
            return QueryStored(command, host);
        }
        [[fallthrough]];
    default:
        SendStatus(host, command.opcode, proto::Status::UnknownCommand);
        return Next::Continue;
    }
}

std::size_t KeyboardProtocol::ImageBytes() const {
    return static_cast<std::size_t>(packetCount_) * proto::kPacketBytes;
}

KeyboardProtocol::Next KeyboardProtocol::BeginWrite(const proto::Command& command, HostChannel& host) {
    session_.reset();
    if (command.packetCount != packetCount_ || command.byteCount != ImageBytes()) {
        Log("write of " + Packets(command.packetCount) + " refused: this keyboard holds " +
            std::to_string(packetCount_));
        SendStatus(host, proto::kBeginWrite, proto::Status::WrongSize);
        return Next::Continue;
    }
    // Assigned rather than emplaced: clang 14 refuses emplace() of a nested struct with member
    // initializers in its own class, which would stop the linter (GCC accepts both).
    session_ = WriteSession{};
    session_->data.reserve(ImageBytes());
    session_->fault = TransferFault(faults_, /*write=*/true, log_);
    Log("write of " + Packets(command.packetCount) + " started" + session_->fault.Described());
    SendStatus(host, proto::kBeginWrite, proto::Status::Ok, 0, proto::kAckInterval);
    return Next::Continue;
}

KeyboardProtocol::Next KeyboardProtocol::WriteData(const proto::Report& report, HostChannel& host) {
    if (!session_) {
        if (!strayReported_) {
            strayReported_ = true; // one answer, not one per report of a stream
            SendStatus(host, proto::kWriteData, proto::Status::NoSession);
        }
        return Next::Continue;
    }
    const std::size_t index = session_->reports++; // a dropped report counts as one that came
    proto::Report data = report;
    if (const auto fate = session_->fault.AtDataReport(data, index, CarriedBytes(index, packetCount_));
        fate != ReportFate::Passed) {
        return AfterFault(fate);
    }
    const std::size_t take =
        std::min(proto::kPayloadSize, ImageBytes() - std::min(ImageBytes(), session_->data.size()));
    session_->paddingClean = session_->paddingClean && PaddingIsZero(data, take);
    session_->data.insert(session_->data.end(), data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(take));
    // Every interval is acknowledged up to the image's last report, a final full one too; reports
    // beyond the image count towards the Commit's check but are never acknowledged.
    if (session_->reports % proto::kAckInterval == 0 && session_->reports <= proto::WriteDataReports(packetCount_)) {
        // The acknowledgement goes the other way, on the idle input endpoint: it costs the
        // stream nothing.
        SendStatus(host, proto::kWriteData, proto::Status::Ok, 0, static_cast<std::uint32_t>(session_->reports));
    }
    return Next::Continue;
}

KeyboardProtocol::Next KeyboardProtocol::Commit(const proto::Command& command, HostChannel& host) {
    if (!session_) {
        SendStatus(host, proto::kCommit, proto::Status::NoSession);
        return Next::Continue;
    }
    // Whatever the answer, the Commit ends the write.
    WriteSession done = std::move(*session_);
    session_.reset();
    if (command.packetCount != packetCount_ || command.byteCount != ImageBytes()) {
        Log("write failed: the commit names " + Packets(command.packetCount) + ", " +
            std::to_string(command.byteCount) + " bytes; nothing stored");
        SendStatus(host, proto::kCommit, proto::Status::WrongSize);
        return Next::Continue;
    }
    // The last report is padded: its bytes beyond the image are ignored.
    const bool whole = done.data.size() == ImageBytes() && done.reports == proto::WriteDataReports(packetCount_);
    if (!whole) {
        Log("write failed: " + std::to_string(done.reports) + " data reports arrived; nothing stored");
        SendStatus(host, proto::kCommit, proto::Status::WrongLength, 0, static_cast<std::uint32_t>(done.data.size()));
        return Next::Continue;
    }
    const auto crc = Crc32(done.data);
    if (crc != command.crc || !done.paddingClean) {
        Log("write failed: checksum mismatch; nothing stored");
        SendStatus(host, proto::kCommit, proto::Status::BadChecksum, crc, static_cast<std::uint32_t>(done.data.size()));
        return Next::Continue;
    }
    if (done.fault.RefusesCommit()) {
        SendStatus(host, proto::kCommit, proto::Status::CommitFailed);
        return Next::Continue;
    }
    Store(done, host);
    return Next::Continue;
}

void KeyboardProtocol::Store(WriteSession& done, HostChannel& host) {
    done.fault.AlterStoredImage(done.data);
    std::string error;
    if (!flash_.Commit(done.data, error)) {
        Log("commit failed: " + error);
        SendStatus(host, proto::kCommit, proto::Status::CommitFailed);
        return;
    }
    // The answer's checksum is of what the store gives back, read again from the state file, so
    // that the host learns whether what it sent is what the keyboard now holds.
    // Past the final step the new image is current: a failed read-back cannot say "previous
    // configuration kept".
    if (done.fault.FailsReadBack() || !flash_.Load(error)) {
        Log("cannot read back the stored image: " + (error.empty() ? std::string("fault") : error));
        SendStatus(host, proto::kCommit, proto::Status::Unverified);
        return;
    }
    Log("write committed");
    SendStatus(host, proto::kCommit, proto::Status::Ok, Crc32(flash_.Image()),
               static_cast<std::uint32_t>(flash_.Image().size()));
}

KeyboardProtocol::Next KeyboardProtocol::BeginRead(const proto::Command& command, HostChannel& host) {
    session_.reset();
    if (command.packetCount != packetCount_) {
        Log("read of " + Packets(command.packetCount) + " refused: this keyboard holds " +
            std::to_string(packetCount_));
        SendStatus(host, proto::kBeginRead, proto::Status::WrongSize);
        return Next::Continue;
    }
    TransferFault fault(faults_, /*write=*/false, log_);
    Log("read of " + Packets(command.packetCount) + " started" + fault.Described());
    if (fault.FailsRead()) {
        SendStatus(host, proto::kBeginRead, proto::Status::ReadFailed);
        return Next::Continue;
    }
    return StreamImage(fault, host);
}

// Like a Commit's answer, the checksum is of the store's contents read again now, not of a copy
// kept aside: a store that changed under the keyboard shows. A write in progress goes on.
KeyboardProtocol::Next KeyboardProtocol::QueryStored(const proto::Command& command, HostChannel& host) {
    if (command.packetCount != packetCount_) {
        Log("query of " + Packets(command.packetCount) + " refused: this keyboard holds " +
            std::to_string(packetCount_));
        SendStatus(host, proto::kQueryStored, proto::Status::WrongSize);
        return Next::Continue;
    }
    std::string error;
    if (!flash_.Load(error)) {
        Log("cannot read the stored image for a query: " + error);
        SendStatus(host, proto::kQueryStored, proto::Status::ReadFailed);
        return Next::Continue;
    }
    Log("query of the stored image answered");
    SendStatus(host, proto::kQueryStored, proto::Status::Ok, Crc32(flash_.Image()),
               static_cast<std::uint32_t>(flash_.Image().size()));
    return Next::Continue;
}

KeyboardProtocol::Next KeyboardProtocol::StreamImage(TransferFault& fault, HostChannel& host) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(packetCount_); ++i) {
        if (host.StopRequested()) {
            return Next::Stop;
        }
        if (auto next = host.Incoming()) {
            Log("read ended by the host's next report after " + std::to_string(i) + " packets");
            ending_ = next; // it ends the read: no more read data, no closing status
            return Next::Continue;
        }
        proto::Report report = ReadDataReport(flash_.Image(), i);
        crc = Crc32(std::span(report).subspan(1), crc); // the checksum covers what should arrive
        const auto fate = fault.AtDataReport(report, i, proto::kPayloadSize);
        if (fate == ReportFate::Dropped) {
            continue;
        }
        if (fate != ReportFate::Passed) {
            return AfterFault(fate);
        }
        if (!host.Send(report)) {
            Log("host left during a read");
            return Next::Continue;
        }
    }
    SendStatus(host, proto::kBeginRead, proto::Status::Ok, crc, static_cast<std::uint32_t>(packetCount_));
    Log("read finished");
    return Next::Continue;
}

KeyboardProtocol::Next KeyboardProtocol::Abort() {
    if (session_) {
        Log("write aborted by the host: nothing stored");
    }
    session_.reset();
    return Next::Continue;
}

void KeyboardProtocol::SendStatus(HostChannel& host, std::uint8_t opcode, proto::Status status, std::uint32_t crc,
                                  std::uint32_t count) const {
    proto::StatusReport answer;
    answer.opcode = opcode;
    answer.status = status;
    answer.packetCount = static_cast<std::uint16_t>(packetCount_);
    answer.crc = crc;
    answer.count = count;
    host.Send(proto::EncodeStatus(answer));
}

} // namespace kit::emu
