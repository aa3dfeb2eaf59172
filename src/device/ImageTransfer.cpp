#include "device/ImageTransfer.h"

#include "protocol/Crc32.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr auto kSlice = 100ms;

// To the nearest tenth, so that a deadline of 5 076 ms reads "5.1 s", not "5 s".
std::string Seconds(std::chrono::milliseconds duration) {
    const auto tenths = (duration.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

TransferOutcome Failed(std::string message) {
    return {false, false, std::move(message)};
}

// Write data report k of image: its bytes 63k .. 63k + 62, the last one padded with zeros.
proto::Report WriteDataReport(std::span<const std::uint8_t> image, std::size_t k) {
    proto::Report report{};
    report[0] = proto::kWriteDataReport;
    // 63k must not exceed the image size, or the unsigned subtraction below wraps. In a 128-byte
    // image, report 2 starts at byte 126 and carries the last 2 bytes.
    const std::size_t from = k * proto::kPayloadSize;
    const std::size_t length = std::min(proto::kPayloadSize, image.size() - from);
    std::memcpy(report.data() + 1, image.data() + from, length);
    return report;
}

} // namespace

std::chrono::milliseconds ImageTransfer::Deadline(std::size_t reports, std::chrono::milliseconds stallTimeout) {
    // Four times the wire's millisecond a report, and one stall time-out's worth for the
    // keyboard's own work (checking and storing the image).
    constexpr auto kPerReport = 4ms;
    // For 1000 reports and a stall time-out of 5 s this gives 5 s + 4 s = 9 s.
    return stallTimeout + kPerReport * static_cast<long>(reports);
}

void ImageTransfer::Start(std::size_t reports) {
    deadline_ = Deadline(reports, control_.stallTimeout);
    overallDeadline_ = Clock::now() + deadline_;
    Progressed();
    // Discards reports left from before, which could otherwise be taken for answers to this
    // transfer. The clocks already run, so draining counts against them.
    link_.Drain();
    Progress(0, 1);
}

TransferOutcome ImageTransfer::Succeeded() {
    if (control_.progress) {
        control_.progress(100);
    }
    return {true, false, {}};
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
        const auto deadline =
            std::min({stallDeadline_, overallDeadline_, silenceDeadline_.value_or(Clock::time_point::max())});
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
        lastSent_ = Clock::now();
        Progressed();
    }
    return result;
}

LinkResult ImageTransfer::Receive(proto::Report& report) {
    return WaitInSlices([&](std::chrono::milliseconds slice) { return link_.Receive(report, slice); });
}

// Waits for a status that answers opcode. Ok means only that a status arrived: one that is not
// Status::Ok is handed back whatever its opcode, so callers must check status.status as well.
// Write acknowledgements that come in meanwhile are still counted, as when late ones arrive before
// the answer to Commit.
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

// Acknowledgements are cumulative and must move forward without passing what was sent. With acked_
// 16 and sent_ 40, a count of 32 is taken, while 16 (a repeat) and 41 (not sent yet) are refused.
bool ImageTransfer::TakeAck(std::uint32_t count) {
    if (count <= acked_ || count > sent_) {
        return false;
    }
    acked_ = count;
    Progressed();
    Progress(acked_, writeReports_ + 1);
    return true;
}

// Rounds down and calls back only when the percentage changes. With 100 reports and a total of
// 101, 50 done shows 49 and 100 done shows 99.
void ImageTransfer::Progress(std::size_t done, std::size_t total) {
    // 100 is kept for the end: the window must not show "done" before the keyboard said so.
    const int percent = total == 0 ? 0 : std::min(99, static_cast<int>(done * 100 / total));
    if (percent != lastPercent_ && control_.progress) {
        control_.progress(percent);
    }
    lastPercent_ = percent;
}

// Goes to the link directly: after a cancellation or an expired deadline, the sliced Send would
// return before sending anything. The result is ignored because the transfer has already failed.
void ImageTransfer::Abort() {
    // Best effort, so that the keyboard drops a half-done transfer at once.
    link_.Send(proto::EncodeCommand({proto::kAbort, 0, 0, 0}), 100ms);
}

TransferOutcome ImageTransfer::Fail(LinkResult result, const std::string& during) {
    TransferOutcome outcome;
    outcome.cancelled = control_.cancelled && control_.cancelled();
    if (outcome.cancelled) {
        outcome.message = "cancelled";
    } else if (result == LinkResult::Timeout && silenceDeadline_ &&
               *silenceDeadline_ <= std::min(stallDeadline_, overallDeadline_)) {
        outcome.message = "the keyboard acknowledged nothing for " + Seconds(proto::kWriteSilence) + " " + during +
                          "; a keyboard that hears nothing for that long drops the write, so nothing was stored";
    } else if (result == LinkResult::Timeout && overallDeadline_ <= stallDeadline_) {
        outcome.message = "the keyboard did not finish the transfer within " + Seconds(deadline_) + " " + during;
    } else if (result == LinkResult::Timeout && ignoredSinceProgress_) {
        outcome.message = "the keyboard sent only reports that do not belong to the transfer for " +
                          Seconds(control_.stallTimeout) + " " + during;
    } else if (result == LinkResult::Timeout) {
        outcome.message = "no answer from the keyboard for " + Seconds(control_.stallTimeout) + " " + during;
    } else if (link_.Busy()) {
        outcome.message = link_.Error(); // an answer, as a status would be: the step adds nothing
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
    std::size_t ackInterval = 0;
    if (auto failed = BeginWrite(packetCount, byteCount, ackInterval)) {
        return *failed;
    }
    if (auto failed = SendImage(image, reports, std::min(ackInterval, reports))) {
        return *failed;
    }
    if (auto failed = Commit(packetCount, byteCount, Crc32(image))) {
        return *failed;
    }
    return Succeeded();
}

// Sends command and waits for the keyboard's status to it, which must be OK; sending and
// answering say what a link failure interrupted.
ImageTransfer::Failure ImageTransfer::Request(const proto::Command& command, const std::string& sending,
                                              const std::string& answering, proto::StatusReport& status) {
    if (auto r = Send(proto::EncodeCommand(command)); r != LinkResult::Ok) {
        return Fail(r, sending);
    }
    if (auto r = AwaitStatus(command.opcode, status); r != LinkResult::Ok) {
        return Fail(r, answering);
    }
    if (status.status != proto::Status::Ok) {
        // The keyboard itself refused, so no Abort is sent, unlike in Fail.
        return Failed(proto::StatusText(status.status));
    }
    return std::nullopt;
}

ImageTransfer::Failure ImageTransfer::BeginWrite(std::uint16_t packetCount, std::uint32_t byteCount,
                                                 std::size_t& ackInterval) {
    proto::StatusReport status;
    const std::string during = "while starting the write";
    if (auto failed = Request({proto::kBeginWrite, packetCount, byteCount, 0}, during, during, status)) {
        return failed;
    }
    // In the answer to Begin write, count is the acknowledgement interval in reports; 0 means the
    // keyboard sends none.
    ackInterval = status.count;
    return std::nullopt;
}

// Streamed without waiting for each report; the checksum at the end covers it all. A keyboard
// that acknowledges is kept at most kAckLead intervals behind, so that the progress shown is
// what it has taken, not what a buffer on the way has absorbed.
ImageTransfer::Failure ImageTransfer::SendImage(std::span<const std::uint8_t> image, std::size_t reports,
                                                std::size_t ackInterval) {
    const std::size_t lead = ackInterval == 0 ? reports : ackInterval * proto::kAckLead;
    writeReports_ = reports;
    ackInterval_ = ackInterval;
    sent_ = 0;
    acked_ = 0;
    for (std::size_t k = 0; k < reports; ++k) {
        if (auto failed = AwaitAckRoom(k, lead)) {
            return failed;
        }
        if (auto r = Send(WriteDataReport(image, k)); r != LinkResult::Ok) {
            return Fail(r, "while sending the image" + TakenSoFar());
        }
        sent_ = k + 1;
        if (ackInterval == 0) {
            Progress(sent_, reports + 1); // a keyboard without acknowledgements: what the link took
        }
    }
    return std::nullopt;
}

std::string ImageTransfer::TakenSoFar() const {
    if (ackInterval_ == 0) {
        return {}; // a keyboard without acknowledgements: what it took is not known
    }
    return " (" + std::to_string(acked_) + " of " + std::to_string(writeReports_) + " reports taken)";
}

ImageTransfer::Failure ImageTransfer::AwaitAckRoom(std::size_t next, std::size_t lead) {
    proto::StatusReport status;
    while (next - acked_ >= lead) {
        // The host sends nothing while it waits here: past the keyboard's silence limit the
        // write is gone on its side, and going on would only send stray data and a Commit.
        silenceDeadline_ = lastSent_ + proto::kWriteSilence;
        const auto r = AwaitStatus(proto::kWriteData, status);
        if (r != LinkResult::Ok) {
            auto failed = Fail(r, "while sending the image" + TakenSoFar());
            silenceDeadline_.reset();
            return failed;
        }
        silenceDeadline_.reset();
        if (status.status != proto::Status::Ok) {
            return Failed(proto::StatusText(status.status));
        }
    }
    return std::nullopt;
}

ImageTransfer::Failure ImageTransfer::Commit(std::uint16_t packetCount, std::uint32_t byteCount, std::uint32_t crc) {
    proto::StatusReport status;
    if (auto failed = Request({proto::kCommit, packetCount, byteCount, crc}, "while committing the image",
                              "while the keyboard was checking and storing the image", status)) {
        return failed;
    }
    return CheckStored(status, byteCount, crc);
}

// The keyboard answers the Commit with the checksum and size of what it reads back from its
// store after storing: the write counts only when that is the image sent.
ImageTransfer::Failure ImageTransfer::CheckStored(const proto::StatusReport& answer, std::uint32_t byteCount,
                                                  std::uint32_t crc) {
    if (answer.count != byteCount) {
        return Failed("the keyboard did not confirm what it stored");
    }
    if (answer.crc != crc) {
        return Failed("the keyboard stored something other than what was sent (checksum mismatch)");
    }
    return std::nullopt;
}

// readImage is replaced only when every check has passed; on failure it keeps its old content.
// packetCount has to fit in 16 unsigned bits, since the command carries it that way.
TransferOutcome ImageTransfer::Read(int packetCount, std::vector<std::uint8_t>& readImage) {
    const auto count = static_cast<std::size_t>(packetCount);
    ReceivedImage received{.bytes = std::vector<std::uint8_t>(count * proto::kPacketBytes, 0), .expected = count};
    Start(count + 2);
    if (auto failed = BeginRead(packetCount)) {
        return *failed;
    }
    proto::StatusReport closing;
    if (auto failed = ReceiveImage(received, closing)) {
        return *failed;
    }
    if (auto failed = CheckReceived(received, closing)) {
        return *failed;
    }
    readImage = std::move(received.bytes);
    return Succeeded();
}

TransferOutcome ImageTransfer::Query(int packetCount, StoredImage& stored) {
    stored = {};
    Start(2);
    proto::StatusReport status;
    const std::string during = "while asking the keyboard for its stored image's checksum";
    if (auto r = Send(proto::EncodeCommand({proto::kQueryStored, static_cast<std::uint16_t>(packetCount), 0, 0}));
        r != LinkResult::Ok) {
        return Fail(r, during);
    }
    if (auto r = AwaitStatus(proto::kQueryStored, status); r != LinkResult::Ok) {
        return Fail(r, during);
    }
    // Only the answer to this command says the keyboard does not know it; "unknown command" for
    // another opcode is a failure like any other status.
    if (status.status == proto::Status::UnknownCommand && status.opcode == proto::kQueryStored) {
        return Succeeded();
    }
    if (status.status != proto::Status::Ok) {
        return Failed(proto::StatusText(status.status));
    }
    stored = {true, status.crc, status.count};
    return Succeeded();
}

// Does not wait for a status as Request does: the keyboard's OK status to Begin read comes after
// the data and ends the read.
ImageTransfer::Failure ImageTransfer::BeginRead(int packetCount) {
    if (auto r = Send(proto::EncodeCommand({proto::kBeginRead, static_cast<std::uint16_t>(packetCount), 0, 0}));
        r != LinkResult::Ok) {
        return Fail(r, "while starting the read");
    }
    return std::nullopt;
}

// Takes data reports until the keyboard's status for Begin read (closing) ends the read.
ImageTransfer::Failure ImageTransfer::ReceiveImage(ReceivedImage& image, proto::StatusReport& closing) {
    while (true) {
        proto::Report report{};
        if (auto r = Receive(report); r != LinkResult::Ok) {
            return Fail(r, "while reading the image (" + std::to_string(image.packets) + " of " +
                               std::to_string(image.expected) + " packets received)");
        }
        if (report[0] == proto::kReadDataReport) {
            if (auto failed = TakePacket(report, image)) {
                return failed;
            }
            continue;
        }
        if (report[0] != proto::kStatusReport) {
            Ignored();
            continue;
        }
        closing = proto::DecodeStatus(report);
        // A failure status ends the read whatever command it names; an OK one must name Begin
        // read, or it is passed over.
        if (closing.status != proto::Status::Ok) {
            return Failed(proto::StatusText(closing.status));
        }
        if (closing.opcode == proto::kBeginRead) {
            return std::nullopt;
        }
        Ignored();
    }
}

ImageTransfer::Failure ImageTransfer::TakePacket(const proto::Report& report, ReceivedImage& image) {
    // Checked before the copy, because bytes has room for the expected packets only. Abort is
    // called here because Failed, unlike Fail, does not send it and the keyboard may still be
    // streaming.
    if (image.packets == image.expected) {
        Abort();
        return Failed("the keyboard sent more packets than its image holds");
    }
    std::memcpy(image.bytes.data() + image.packets * proto::kPacketBytes, report.data(), proto::kReportSize);
    image.crc = Crc32(std::span(report).subspan(1), image.crc);
    Progressed();
    Progress(++image.packets, image.expected + 1);
    return std::nullopt;
}

// The closing status may arrive early, so the packets are counted first. After that, expected
// equals what arrived, and the keyboard's own count and checksum are held against it.
ImageTransfer::Failure ImageTransfer::CheckReceived(const ReceivedImage& image, const proto::StatusReport& closing) {
    if (image.packets != image.expected) {
        return Failed("the image arrived incomplete (" + std::to_string(image.packets) + " of " +
                      std::to_string(image.expected) + " packets)");
    }
    if (closing.count != image.expected) {
        return Failed("the keyboard says it sent " + std::to_string(closing.count) + " packets, but " +
                      std::to_string(image.expected) + " arrived");
    }
    if (closing.crc != image.crc) {
        return Failed("the image arrived damaged (checksum mismatch)");
    }
    return std::nullopt;
}

} // namespace kit
