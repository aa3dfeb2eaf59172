#include "HidrawKeyboard.h"

#include "device/Crc32.h"

#include <algorithm>

namespace kit::test {

HidrawKeyboard::HidrawKeyboard(EmulatedHidraw::Node& node, int packetCount)
    : node_(node), packetCount_(packetCount), flash_(static_cast<std::size_t>(packetCount) * proto::kPacketBytes, 0) {
    node_.onWrite([this](const proto::Report& report) { handle(report); });
}

HidrawKeyboard::~HidrawKeyboard() {
    node_.onWrite(nullptr);
}

void HidrawKeyboard::setSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

std::vector<std::uint8_t> HidrawKeyboard::flash() {
    std::lock_guard lock(mutex_);
    return flash_;
}

std::vector<std::uint8_t> HidrawKeyboard::commands() {
    std::lock_guard lock(mutex_);
    return commands_;
}

void HidrawKeyboard::setSilentAfter(std::size_t dataReports) {
    std::lock_guard lock(mutex_);
    silentAfter_ = dataReports;
}

void HidrawKeyboard::handle(const proto::Report& report) {
    std::lock_guard lock(mutex_);
    if (report[0] == proto::kCommandReport) {
        commands_.push_back(report[1]);
    }
    if (report[0] == proto::kWriteDataReport && received_ && silentAfter_ && dataReports_ == *silentAfter_) {
        silent_ = true;
    }
    if (silent_) {
        return;
    }
    if (report[0] == proto::kCommandReport) {
        command(proto::DecodeCommand(report));
    } else if (report[0] == proto::kWriteDataReport && received_) {
        received_->insert(received_->end(), report.begin() + 1, report.end());
        if (++dataReports_ % proto::kAckInterval == 0) {
            status(proto::kWriteData, proto::Status::Ok, 0, static_cast<std::uint32_t>(dataReports_));
        }
    } else if (report[0] == proto::kWriteDataReport) {
        status(proto::kWriteData, proto::Status::NoSession);
    }
}

void HidrawKeyboard::command(const proto::Command& command) {
    switch (command.opcode) {
    case proto::kBeginWrite:
        if (command.packetCount != packetCount_) {
            status(command.opcode, proto::Status::WrongSize);
            return;
        }
        received_.emplace();
        dataReports_ = 0;
        status(command.opcode, proto::Status::Ok, 0, proto::kAckInterval);
        return;
    case proto::kCommit:
        commit(command);
        return;
    case proto::kBeginRead:
        if (command.packetCount != packetCount_) {
            status(command.opcode, proto::Status::WrongSize);
            return;
        }
        read();
        return;
    case proto::kAbort:
        received_.reset();
        return;
    default:
        status(command.opcode, proto::Status::UnknownCommand);
    }
}

void HidrawKeyboard::commit(const proto::Command& command) {
    if (!received_) {
        status(command.opcode, proto::Status::NoSession);
        return;
    }
    std::vector<std::uint8_t> data = std::move(*received_);
    received_.reset();
    const std::size_t size = flash_.size();
    if (data.size() != proto::WriteDataReports(packetCount_) * proto::kPayloadSize) {
        status(command.opcode, proto::Status::WrongLength);
        return;
    }
    const bool paddingClean = std::all_of(data.begin() + static_cast<std::ptrdiff_t>(size), data.end(),
                                          [](std::uint8_t b) { return b == 0; });
    data.resize(size);
    if (Crc32(data) != command.crc || !paddingClean) {
        status(command.opcode, proto::Status::BadChecksum);
        return;
    }
    flash_ = std::move(data);
    status(command.opcode, proto::Status::Ok, Crc32(flash_), static_cast<std::uint32_t>(size));
}

void HidrawKeyboard::read() {
    std::uint32_t crc = 0;
    for (int packet = 0; packet < packetCount_; ++packet) {
        proto::Report report{};
        report[0] = proto::kReadDataReport;
        const auto start = flash_.begin() + static_cast<std::ptrdiff_t>(packet) * proto::kPacketBytes;
        std::copy_n(start, proto::kPayloadSize, report.begin() + 1);
        crc = Crc32(std::span(report).subspan(1), crc);
        node_.queueInput(report);
    }
    status(proto::kBeginRead, proto::Status::Ok, crc, static_cast<std::uint32_t>(packetCount_));
}

void HidrawKeyboard::status(std::uint8_t opcode, proto::Status code, std::uint32_t crc, std::uint32_t count) {
    node_.queueInput(proto::EncodeStatus({opcode, code, static_cast<std::uint16_t>(packetCount_), crc, count}));
}

} // namespace kit::test
