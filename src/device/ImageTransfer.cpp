#include "device/ImageTransfer.h"

#include "device/Crc32.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr auto kSlice = 100ms;

std::string Seconds(std::chrono::milliseconds duration) {
    const auto tenths = duration.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

} // namespace

std::chrono::milliseconds ImageTransfer::Deadline(std::size_t reports, std::chrono::milliseconds stallTimeout) {
    // Four times the wire's millisecond a report, and one stall time-out's worth for the
    // keyboard's own work (checking and storing the image).
    constexpr auto kPerReport = 4ms;
    return stallTimeout + kPerReport * static_cast<long>(reports);
}

void ImageTransfer::Start(std::size_t reports) {
    deadline_ = Deadline(reports, control_.stallTimeout);
    overallDeadline_ = Clock::now() + deadline_;
    Progressed();
}

void ImageTransfer::Progressed() {
    stallDeadline_ = Clock::now() + control_.stallTimeout;
    ignoredSinceProgress_ = false;
}

// Both directions wait in slices so that cancellation is seen quickly; each wait ends at the
// stall deadline (stallTimeout after the last progress) or the whole transfer's deadline.
template <typename Attempt> LinkResult ImageTransfer::WaitInSlices(Attempt&& attempt) {
    while (true) {
        if (control_.cancelled && control_.cancelled()) {
            return LinkResult::Error;
        }
        const auto deadline = std::min(stallDeadline_, overallDeadline_);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) {
            return LinkResult::Timeout;
        }
        const auto result = attempt(std::min(left, std::chrono::milliseconds(kSlice)));
        if (result != LinkResult::Timeout) {
            return result;
        }
    }
}

LinkResult ImageTransfer::Send(const proto::Report& report) {
    const auto result = WaitInSlices([&](std::chrono::milliseconds slice) { return link_.Send(report, slice); });
    if (result == LinkResult::Ok) {
        Progressed();
    }
    return result;
}

LinkResult ImageTransfer::Receive(proto::Report& report) {
    return WaitInSlices([&](std::chrono::milliseconds slice) { return link_.Receive(report, slice); });
}

LinkResult ImageTransfer::AwaitStatus(std::uint8_t opcode, proto::StatusReport& status) {
    proto::Report report{};
    while (true) {
        if (auto result = Receive(report); result != LinkResult::Ok) {
            return result;
        }
        if (report[0] != proto::kStatusReport) {
            Ignored();
            continue;
        }
        status = proto::DecodeStatus(report);
        if (status.status != proto::Status::Ok) {
            return LinkResult::Ok;
        }
        if (status.opcode == proto::kWriteData) {
            if (!TakeAck(status.count)) {
                Ignored();
            } else if (opcode == proto::kWriteData) {
                return LinkResult::Ok;
            }
            continue;
        }
        if (status.opcode == opcode) {
            Progressed();
            return LinkResult::Ok;
        }
        Ignored();
    }
}

bool ImageTransfer::TakeAck(std::uint32_t count) {
    if (count <= acked_ || count > sent_) {
        return false;
    }
    acked_ = count;
    Progressed();
    Progress(acked_, writeReports_ + 1);
    return true;
}

void ImageTransfer::Progress(std::size_t done, std::size_t total) {
    // 100 is kept for the end: the window must not show "done" before the keyboard said so.
    const int percent = total == 0 ? 0 : std::min(99, static_cast<int>(done * 100 / total));
    if (percent != lastPercent_ && control_.progress) {
        control_.progress(percent);
    }
    lastPercent_ = percent;
}

void ImageTransfer::Abort() {
    // Best effort, so that the keyboard drops a half-done transfer at once.
    link_.Send(proto::EncodeCommand({proto::kAbort, 0, 0, 0}), 100ms);
}

TransferOutcome ImageTransfer::Fail(LinkResult result, const std::string& during) {
    TransferOutcome outcome;
    outcome.cancelled = control_.cancelled && control_.cancelled();
    if (outcome.cancelled) {
        outcome.message = "cancelled";
    } else if (result == LinkResult::Timeout && overallDeadline_ <= stallDeadline_) {
        outcome.message = "the keyboard did not finish the transfer within " + Seconds(deadline_) + " " + during;
    } else if (result == LinkResult::Timeout && ignoredSinceProgress_) {
        outcome.message = "the keyboard sent only reports that do not belong to the transfer for " +
                          Seconds(control_.stallTimeout) + " " + during;
    } else if (result == LinkResult::Timeout) {
        outcome.message = "no answer from the keyboard for " + Seconds(control_.stallTimeout) + " " + during;
    } else {
        outcome.message = link_.Error() + " " + during;
    }
    if (result != LinkResult::Gone) {
        Abort();
    }
    return outcome;
}

TransferOutcome ImageTransfer::Write(std::span<const std::uint8_t> image) {
    const auto packetCount = static_cast<std::uint16_t>(image.size() / proto::kPacketBytes);
    const auto byteCount = static_cast<std::uint32_t>(image.size());
    const std::size_t reports = proto::WriteDataReports(packetCount);
    Start(reports + 2);
    link_.Drain();
    Progress(0, 1);

    if (auto r = Send(proto::EncodeCommand({proto::kBeginWrite, packetCount, byteCount, 0})); r != LinkResult::Ok) {
        return Fail(r, "while starting the write");
    }
    proto::StatusReport status;
    if (auto r = AwaitStatus(proto::kBeginWrite, status); r != LinkResult::Ok) {
        return Fail(r, "while starting the write");
    }
    if (status.status != proto::Status::Ok) {
        return {false, false, proto::StatusText(status.status)};
    }

    // Streamed without waiting for each report; the checksum at the end covers it all. A keyboard
    // that acknowledges is kept at most kAckLead intervals behind, so that the progress shown is
    // what it has taken, not what a buffer on the way has absorbed.
    const std::size_t ackInterval = std::min<std::size_t>(status.count, reports);
    const std::size_t lead = ackInterval == 0 ? reports : ackInterval * proto::kAckLead;
    writeReports_ = reports;
    sent_ = 0;
    acked_ = 0;
    for (std::size_t k = 0; k < reports; ++k) {
        while (k - acked_ >= lead) {
            if (auto r = AwaitStatus(proto::kWriteData, status); r != LinkResult::Ok) {
                return Fail(r, "while sending the image (" + std::to_string(acked_) + " of " + std::to_string(reports) +
                                   " reports taken)");
            }
            if (status.status != proto::Status::Ok) {
                return {false, false, proto::StatusText(status.status)};
            }
        }
        proto::Report report{};
        report[0] = proto::kWriteDataReport;
        const std::size_t from = k * proto::kPayloadSize;
        const std::size_t length = std::min(proto::kPayloadSize, image.size() - from);
        std::memcpy(report.data() + 1, image.data() + from, length);
        if (auto r = Send(report); r != LinkResult::Ok) {
            return Fail(r, "while sending the image");
        }
        sent_ = k + 1;
        if (ackInterval == 0) {
            Progress(sent_, reports + 1); // a keyboard without acknowledgements: what the link took
        }
    }

    const auto crc = Crc32(image);
    if (auto r = Send(proto::EncodeCommand({proto::kCommit, packetCount, byteCount, crc})); r != LinkResult::Ok) {
        return Fail(r, "while committing the image");
    }
    if (auto r = AwaitStatus(proto::kCommit, status); r != LinkResult::Ok) {
        return Fail(r, "while the keyboard was checking and storing the image");
    }
    if (status.status != proto::Status::Ok) {
        return {false, false, proto::StatusText(status.status)};
    }
    // The keyboard answers with the checksum and size of what it reads back from its store after
    // storing: the write counts only when that is the image sent.
    if (status.count != byteCount) {
        return {false, false, "the keyboard did not confirm what it stored"};
    }
    if (status.crc != crc) {
        return {false, false, "the keyboard stored something other than what was sent (checksum mismatch)"};
    }
    if (control_.progress) {
        control_.progress(100);
    }
    return {true, false, {}};
}

TransferOutcome ImageTransfer::Read(int packetCount, std::vector<std::uint8_t>& readImage) {
    const auto count = static_cast<std::size_t>(packetCount);
    std::vector<std::uint8_t> image(count * proto::kPacketBytes, 0);
    Start(count + 2);
    link_.Drain();
    Progress(0, 1);

    if (auto r = Send(proto::EncodeCommand({proto::kBeginRead, static_cast<std::uint16_t>(packetCount), 0, 0}));
        r != LinkResult::Ok) {
        return Fail(r, "while starting the read");
    }
    std::size_t received = 0;
    std::uint32_t crc = 0;
    while (true) {
        proto::Report report{};
        if (auto r = Receive(report); r != LinkResult::Ok) {
            return Fail(r, "while reading the image (" + std::to_string(received) + " of " + std::to_string(count) +
                               " packets received)");
        }
        if (report[0] == proto::kReadDataReport) {
            if (received == count) {
                Abort();
                return {false, false, "the keyboard sent more packets than its image holds"};
            }
            std::memcpy(image.data() + received * proto::kPacketBytes, report.data(), proto::kReportSize);
            crc = Crc32(std::span(report).subspan(1), crc);
            Progressed();
            Progress(++received, count + 1);
            continue;
        }
        if (report[0] != proto::kStatusReport) {
            Ignored();
            continue;
        }
        const auto status = proto::DecodeStatus(report);
        if (status.status != proto::Status::Ok) {
            return {false, false, proto::StatusText(status.status)};
        }
        if (status.opcode != proto::kBeginRead) {
            Ignored();
            continue;
        }
        if (received != count) {
            return {false, false,
                    "the image arrived incomplete (" + std::to_string(received) + " of " + std::to_string(count) +
                        " packets)"};
        }
        if (status.count != count) {
            return {false, false,
                    "the keyboard says it sent " + std::to_string(status.count) + " packets, but " +
                        std::to_string(count) + " arrived"};
        }
        if (status.crc != crc) {
            return {false, false, "the image arrived damaged (checksum mismatch)"};
        }
        break;
    }
    readImage = std::move(image);
    if (control_.progress) {
        control_.progress(100);
    }
    return {true, false, {}};
}

} // namespace kit
