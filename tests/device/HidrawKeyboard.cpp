/*
 * Each report written to the node goes through Handle, which under one mutex logs commands,
 * applies silence, then collects write data or passes commands on to HandleCommand. A write is a
 * session held in received_: an accepted Begin write opens it, data reports append to it, and
 * Commit consumes it, replacing flash_ only when all checks pass. Reads are answered from flash_
 * in one go, data reports first and the status last. Answers leave through the node's input queue.
 */
#include "HidrawKeyboard.h"

#include "protocol/Crc32.h"

#include <algorithm>

namespace kit::test {

HidrawKeyboard::HidrawKeyboard(EmulatedHidraw::Node& node, int packetCount)
    : node_(node), packetCount_(packetCount), flash_(static_cast<std::size_t>(packetCount) * proto::kPacketBytes, 0) {
    node_.OnWrite([this](const proto::Report& report) { Handle(report); });
}

HidrawKeyboard::~HidrawKeyboard() {
    // The handler captures this, so it is removed before the members it uses are destroyed.
    node_.OnWrite(nullptr);
}

void HidrawKeyboard::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    // Lifting the silence leaves silentAfter_ set, so a write that reaches that count falls silent
    // again.
    silent_ = silent;
}

std::vector<std::uint8_t> HidrawKeyboard::Flash() {
    std::lock_guard lock(mutex_);
    return flash_;
}

std::vector<std::uint8_t> HidrawKeyboard::Commands() {
    std::lock_guard lock(mutex_);
    return commands_;
}

void HidrawKeyboard::SetSilentAfter(std::size_t dataReports) {
    std::lock_guard lock(mutex_);
    silentAfter_ = dataReports;
}

void HidrawKeyboard::Handle(const proto::Report& report) {
    std::lock_guard lock(mutex_);
    if (report[0] == proto::kCommandReport) {
        // Logged before the silence check, so Commands() also shows commands that got no answer.
        commands_.push_back(report[1]);
    }
    // Tested before the report is counted: with SetSilentAfter(3), reports one to three are taken
    // and the fourth finds dataReports_ at 3 and is dropped.
    if (report[0] == proto::kWriteDataReport && received_ && silentAfter_ && dataReports_ == *silentAfter_) {
        silent_ = true;
    }
    if (silent_) {
        return;
    }
    if (report[0] != proto::kWriteDataReport) {
        strayReported_ = false; // any other report ends a run of stray write data reports
    }
    if (report[0] == proto::kCommandReport) {
        HandleCommand(proto::DecodeCommand(report));
    } else if (report[0] == proto::kWriteDataReport && received_) {
        // Byte 0 is the report ID; only the payload behind it is kept. Surplus reports are stored
        // too, which makes Commit answer WrongLength.
        received_->insert(received_->end(), report.begin() + 1, report.end());
        // Never past the image's last report: those are counted, not acknowledged.
        if (++dataReports_ % proto::kAckInterval == 0 && dataReports_ <= proto::WriteDataReports(packetCount_)) {
            QueueStatus(proto::kWriteData, proto::Status::Ok, 0, static_cast<std::uint32_t>(dataReports_));
        }
    } else if (report[0] == proto::kWriteDataReport && !strayReported_) {
        strayReported_ = true;
        QueueStatus(proto::kWriteData, proto::Status::NoSession);
    }
}

// Runs with mutex_ held by Handle, so nothing called from here may use the public methods that
// lock it again.
void HidrawKeyboard::HandleCommand(const proto::Command& command) {
    switch (command.opcode) {
    case proto::kBeginWrite:
        // The old session goes even if this command is then refused, so data sent after a
        // WrongSize answer counts as stray.
        received_.reset();
        if (command.packetCount != packetCount_ || command.byteCount != flash_.size()) {
            QueueStatus(command.opcode, proto::Status::WrongSize);
            return;
        }
        received_.emplace();
        dataReports_ = 0;
        QueueStatus(command.opcode, proto::Status::Ok, 0, proto::kAckInterval);
        return;
    case proto::kCommit:
        Commit(command);
        return;
    case proto::kBeginRead:
        received_.reset(); // a Begin read discards an unfinished write
        if (command.packetCount != packetCount_) {
            QueueStatus(command.opcode, proto::Status::WrongSize);
            return;
        }
        Read();
        return;
    case proto::kAbort:
        received_.reset();
        return;
    default:
        QueueStatus(command.opcode, proto::Status::UnknownCommand);
    }
}

void HidrawKeyboard::Commit(const proto::Command& command) {
    if (!received_) {
        QueueStatus(command.opcode, proto::Status::NoSession);
        return;
    }
    std::vector<std::uint8_t> data = std::move(*received_);
    // Any Commit ends the session, whatever its outcome; a retry has to start with a new Begin
    // write.
    received_.reset();
    const std::size_t size = flash_.size();
    if (command.packetCount != packetCount_ || command.byteCount != size) {
        QueueStatus(command.opcode, proto::Status::WrongSize);
        return;
    }
    if (data.size() != proto::WriteDataReports(packetCount_) * proto::kPayloadSize) {
        QueueStatus(command.opcode, proto::Status::WrongLength);
        return;
    }
    // Data arrives in whole reports, so the last one may reach past the image. Those extra bytes
    // must be zero, and they are cut off before the checksum, which covers the image alone.
    const bool paddingClean = std::all_of(data.begin() + static_cast<std::ptrdiff_t>(size), data.end(),
                                          [](std::uint8_t b) { return b == 0; });
    data.resize(size);
    if (Crc32(data) != command.crc || !paddingClean) {
        QueueStatus(command.opcode, proto::Status::BadChecksum);
        return;
    }
    flash_ = std::move(data);
    QueueStatus(command.opcode, proto::Status::Ok, Crc32(flash_), static_cast<std::uint32_t>(size));
}

void HidrawKeyboard::Read() {
    std::uint32_t crc = 0;
    for (int packet = 0; packet < packetCount_; ++packet) {
        proto::Report report{};
        report[0] = proto::kReadDataReport;
        const auto start = flash_.begin() + static_cast<std::ptrdiff_t>(packet) * proto::kPacketBytes;
        std::copy_n(start, proto::kPayloadSize, report.begin() + 1);
        // The running checksum covers the payloads as sent, without report IDs, and goes out in
        // the closing status.
        crc = Crc32(std::span(report).subspan(1), crc);
        node_.QueueInput(report);
    }
    QueueStatus(proto::kBeginRead, proto::Status::Ok, crc, static_cast<std::uint32_t>(packetCount_));
}

void HidrawKeyboard::QueueStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc, std::uint32_t count) {
    node_.QueueInput(proto::EncodeStatus({opcode, code, static_cast<std::uint16_t>(packetCount_), crc, count}));
}

} // namespace kit::test
