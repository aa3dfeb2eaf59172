/*
 * Plays the keyboard's half of a transfer in memory. Send handles a report on the spot and queues
 * the replies with the time each falls due; Receive hands them out in queue order, sleeping until
 * then. A write runs from begin through data reports to commit, and the stored image changes only
 * when length and checksum both match. Nothing here is locked, so calls on one keyboard must not
 * overlap.
 */
#include "ScriptedKeyboard.h"

#include "protocol/Crc32.h"

#include <algorithm>
#include <thread>

namespace kit::test {
namespace {

using namespace std::chrono_literals;
// WriteData compares this with a count that starts at one, so the tenth report is lost; Read
// compares it with an index from zero, so ten packets are queued before the keyboard goes.
constexpr std::size_t kGoneAt = 10;

} // namespace

ScriptedKeyboard::ScriptedKeyboard(ScriptedKeyboardSettings settings)
    : settings_(settings), flash_(static_cast<std::size_t>(settings.packetCount) * proto::kPacketBytes, 0) {}

LinkResult ScriptedKeyboard::Send(const proto::Report& report, std::chrono::milliseconds) {
    if (gone_) {
        return LinkResult::Gone;
    }
    if (settings_.misbehaviour != Misbehaviour::None && settings_.misbehaviour != Misbehaviour::Trickle &&
        report[0] == proto::kCommandReport) {
        answered_ = true;
    }
    if (report[0] == proto::kCommandReport) {
        HandleCommand(proto::DecodeCommand(report));
    } else if (report[0] == proto::kWriteDataReport) {
        WriteData(report);
    }
    // A read's keyboard goes away after it took the command; a write's as it takes the report.
    return gone_ && report[0] == proto::kWriteDataReport ? LinkResult::Gone : LinkResult::Ok;
}

bool ScriptedKeyboard::StreamsNoise() const {
    switch (settings_.misbehaviour) {
    case Misbehaviour::UnknownReports:
    case Misbehaviour::OtherStatuses:
        return answered_;
    case Misbehaviour::RepeatedAck:
        return writing_ && dataReports_ > 0;
    default:
        return false;
    }
}

LinkResult ScriptedKeyboard::Receive(proto::Report& report, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    if (!pending_.empty() && pending_.front().final && settings_.finalStatusPermits) {
        if (!settings_.finalStatusPermits->try_acquire_for(timeout)) {
            return LinkResult::Timeout;
        }
        // The permit is taken once per final status: with the flag cleared, a later call needs no
        // second one if the status is not yet due in this call.
        pending_.front().final = false;
    }
    // Comes before the check of gone_, so that a read cut short still delivers the packets already
    // queued. A reply due after this call's deadline stays queued for a later call.
    if (!pending_.empty() && pending_.front().due <= until) {
        std::this_thread::sleep_until(pending_.front().due);
        report = pending_.front().report;
        pending_.pop_front();
        return LinkResult::Ok;
    }
    if (gone_) {
        return LinkResult::Gone;
    }
    if (StreamsNoise()) {
        std::this_thread::sleep_for(1ms); // a keyboard that chatters at its full report rate
        if (settings_.misbehaviour == Misbehaviour::UnknownReports) {
            report = {};
            report[0] = 0x7E;
        } else if (settings_.misbehaviour == Misbehaviour::OtherStatuses) {
            report = proto::EncodeStatus({0x55, proto::Status::Ok, 0, 0, 0});
        } else {
            // The count stays at 1 however many reports have arrived, so it shows no progress.
            report = proto::EncodeStatus({proto::kWriteData, proto::Status::Ok, 0, 0, 1});
        }
        return LinkResult::Ok;
    }
    std::this_thread::sleep_until(until);
    return LinkResult::Timeout;
}

void ScriptedKeyboard::Drain() {
    pending_.clear();
}

void ScriptedKeyboard::Queue(const proto::Report& report, Clock::time_point due) {
    pending_.push_back({report, due});
}

void ScriptedKeyboard::QueueStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc, std::uint32_t count,
                                   Clock::time_point due) {
    Queue(proto::EncodeStatus({opcode, code, static_cast<std::uint16_t>(settings_.packetCount), crc, count}), due);
}

// Only successful endings pass through here; a refused commit uses QueueStatus and needs no
// permit.
void ScriptedKeyboard::QueueFinalStatus(std::uint8_t opcode, proto::Status code, std::uint32_t crc, std::uint32_t count,
                                        Clock::time_point due) {
    QueueStatus(opcode, code, crc, count, due);
    pending_.back().final = true;
}

void ScriptedKeyboard::HandleCommand(const proto::Command& command) {
    const bool answers = settings_.misbehaviour != Misbehaviour::Silent &&
                         settings_.misbehaviour != Misbehaviour::UnknownReports &&
                         settings_.misbehaviour != Misbehaviour::OtherStatuses;
    switch (command.opcode) {
    case proto::kBeginWrite:
        writing_ = true;
        received_.clear();
        dataReports_ = 0;
        if (answers) {
            // The count announces the interval: RepeatedAck with an interval of 0 announces 1, and
            // a write without acknowledgements announces 0.
            const bool ack = settings_.ackInterval > 0 || settings_.misbehaviour == Misbehaviour::RepeatedAck;
            QueueStatus(command.opcode, proto::Status::Ok, 0,
                        ack ? static_cast<std::uint32_t>(std::max(settings_.ackInterval, 1)) : 0);
        }
        return;
    case proto::kCommit:
        if (answers) {
            Commit(command);
        }
        return;
    case proto::kBeginRead:
        if (answers) {
            Read();
        }
        return;
    case proto::kAbort:
        writing_ = false;
        return;
    default:
        QueueStatus(command.opcode, proto::Status::UnknownCommand);
    }
}

void ScriptedKeyboard::WriteData(const proto::Report& report) {
    if (!writing_) {
        return;
    }
    ++dataReports_;
    if (settings_.misbehaviour == Misbehaviour::GoneMidway && dataReports_ == kGoneAt) {
        gone_ = true;
        return;
    }
    received_.insert(received_.end(), report.begin() + 1, report.end());
    // Acknowledgements carry the running total: with an interval of 16 they say 16, 32, 48.
    if (settings_.misbehaviour == Misbehaviour::None && settings_.ackInterval > 0 &&
        dataReports_ % static_cast<std::size_t>(settings_.ackInterval) == 0) {
        QueueStatus(proto::kWriteData, proto::Status::Ok, 0, static_cast<std::uint32_t>(dataReports_));
    }
}

void ScriptedKeyboard::Commit(const proto::Command& command) {
    const auto due = Clock::now() + settings_.holdFinalStatus;
    // The write ends before the checks, so after a refused commit, too, the host must begin again.
    std::vector<std::uint8_t> data = std::move(received_);
    writing_ = false;
    if (data.size() != proto::WriteDataReports(settings_.packetCount) * proto::kPayloadSize) {
        QueueStatus(command.opcode, proto::Status::WrongLength, 0, 0, due);
        return;
    }
    // For 508 packets, 517 reports bring 32571 bytes; this cuts off the 59 bytes of padding, which
    // the checksum does not cover.
    data.resize(flash_.size());
    if (Crc32(data) != command.crc) {
        QueueStatus(command.opcode, proto::Status::BadChecksum, 0, 0, due);
        return;
    }
    flash_ = std::move(data);
    QueueFinalStatus(command.opcode, proto::Status::Ok, Crc32(flash_), static_cast<std::uint32_t>(flash_.size()), due);
}

void ScriptedKeyboard::Read() {
    const auto start = Clock::now();
    const bool extra = settings_.misbehaviour == Misbehaviour::ExtraPacket;
    const auto count = static_cast<std::size_t>(settings_.packetCount) + (extra ? 1 : 0);
    std::uint32_t crc = 0;
    for (std::size_t packet = 0; packet < count; ++packet) {
        if (settings_.misbehaviour == Misbehaviour::GoneMidway && packet == kGoneAt) {
            gone_ = true;
            return;
        }
        proto::Report report{};
        report[0] = proto::kReadDataReport;
        // The extra packet repeats the last slot: of 508 packets, index 508 is read from slot 507.
        const std::size_t slot = std::min(packet, static_cast<std::size_t>(settings_.packetCount) - 1);
        // A report has room for 63 bytes after its ID, so the last byte of each 64-byte slot is
        // not sent, nor does the checksum below include it.
        std::copy_n(flash_.begin() + static_cast<std::ptrdiff_t>(slot * proto::kPacketBytes), proto::kPayloadSize,
                    report.begin() + 1);
        crc = Crc32(std::span(report).subspan(1), crc);
        const bool trickles = settings_.misbehaviour == Misbehaviour::Trickle;
        Queue(report, trickles ? start + settings_.trickleGap * static_cast<int>(packet + 1) : Clock::time_point{});
    }
    const auto said = settings_.misbehaviour == Misbehaviour::MiscountedRead ? count - 1 : count;
    // Relies on the loop having queued a packet. Without a trickle the packets' due time is the
    // clock's epoch, so the hold counts from now; with 4 packets 50 ms apart it counts from 200 ms
    // after the start.
    QueueFinalStatus(proto::kBeginRead, proto::Status::Ok, crc, static_cast<std::uint32_t>(said),
                     std::max(Clock::now(), pending_.back().due) + settings_.holdFinalStatus);
}

// Each keyboard starts with a zeroed image, so nothing written through one shows in the next.
// Their copied settings share one semaphore, and so its permits.
std::unique_ptr<DeviceLink> ScriptedTransport::Open(const std::string&, std::string&) {
    return std::make_unique<ScriptedKeyboard>(settings_);
}

} // namespace kit::test
