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

// Both directions wait in slices so that cancellation is seen quickly, and each wait ends
// stallTimeout after the last report that went through: a stalled keyboard fails the transfer.
template <typename Attempt> LinkResult ImageTransfer::waitInSlices(Attempt&& attempt) {
    const auto deadline = Clock::now() + control_.stallTimeout;
    while (true) {
        if (control_.cancelled && control_.cancelled()) {
            return LinkResult::Error;
        }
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

LinkResult ImageTransfer::send(const proto::Report& report) {
    return waitInSlices([&](std::chrono::milliseconds slice) { return link_.send(report, slice); });
}

LinkResult ImageTransfer::receive(proto::Report& report) {
    return waitInSlices([&](std::chrono::milliseconds slice) { return link_.receive(report, slice); });
}

LinkResult ImageTransfer::awaitStatus(std::uint8_t opcode, proto::StatusReport& status) {
    proto::Report report{};
    while (true) {
        if (auto result = receive(report); result != LinkResult::Ok) {
            return result;
        }
        if (report[0] != proto::kStatusReport) {
            continue;
        }
        status = proto::DecodeStatus(report);
        if (status.opcode == opcode || status.status != proto::Status::Ok) {
            return LinkResult::Ok;
        }
    }
}

void ImageTransfer::progress(std::size_t done, std::size_t total) {
    // 100 is kept for the end: the window must not show "done" before the keyboard said so.
    const int percent = total == 0 ? 0 : std::min(99, static_cast<int>(done * 100 / total));
    if (percent != lastPercent_ && control_.progress) {
        control_.progress(percent);
    }
    lastPercent_ = percent;
}

void ImageTransfer::abort() {
    // Best effort, so that the keyboard drops a half-done transfer at once.
    link_.send(proto::EncodeCommand({proto::kAbort, 0, 0, 0}), 100ms);
}

TransferOutcome ImageTransfer::fail(LinkResult result, const std::string& during) {
    TransferOutcome outcome;
    outcome.cancelled = control_.cancelled && control_.cancelled();
    if (outcome.cancelled) {
        outcome.message = "cancelled";
    } else if (result == LinkResult::Timeout) {
        outcome.message = "no answer from the keyboard for " + Seconds(control_.stallTimeout) + " " + during;
    } else {
        outcome.message = link_.error() + " " + during;
    }
    if (result != LinkResult::Gone) {
        abort();
    }
    return outcome;
}

TransferOutcome ImageTransfer::write(std::span<const std::uint8_t> image) {
    const auto packetCount = static_cast<std::uint16_t>(image.size() / proto::kPacketBytes);
    const auto byteCount = static_cast<std::uint32_t>(image.size());
    link_.drain();
    progress(0, 1);

    if (auto r = send(proto::EncodeCommand({proto::kBeginWrite, packetCount, byteCount, 0})); r != LinkResult::Ok) {
        return fail(r, "while starting the write");
    }
    proto::StatusReport status;
    if (auto r = awaitStatus(proto::kBeginWrite, status); r != LinkResult::Ok) {
        return fail(r, "while starting the write");
    }
    if (status.status != proto::Status::Ok) {
        return {false, false, proto::StatusText(status.status)};
    }

    // Streamed without waiting for acknowledgements; the checksum at the end covers it all.
    const std::size_t reports = proto::WriteDataReports(packetCount);
    for (std::size_t k = 0; k < reports; ++k) {
        proto::Report report{};
        report[0] = proto::kWriteDataReport;
        const std::size_t from = k * proto::kPayloadSize;
        const std::size_t length = std::min(proto::kPayloadSize, image.size() - from);
        std::memcpy(report.data() + 1, image.data() + from, length);
        if (auto r = send(report); r != LinkResult::Ok) {
            return fail(r, "while sending the image");
        }
        progress(k + 1, reports + 1);
    }

    const auto crc = Crc32(image);
    if (auto r = send(proto::EncodeCommand({proto::kCommit, packetCount, byteCount, crc})); r != LinkResult::Ok) {
        return fail(r, "while committing the image");
    }
    if (auto r = awaitStatus(proto::kCommit, status); r != LinkResult::Ok) {
        return fail(r, "while the keyboard was checking and storing the image");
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

TransferOutcome ImageTransfer::read(int packetCount, std::vector<std::uint8_t>& readImage) {
    const auto count = static_cast<std::size_t>(packetCount);
    std::vector<std::uint8_t> image(count * proto::kPacketBytes, 0);
    link_.drain();
    progress(0, 1);

    if (auto r = send(proto::EncodeCommand({proto::kBeginRead, static_cast<std::uint16_t>(packetCount), 0, 0}));
        r != LinkResult::Ok) {
        return fail(r, "while starting the read");
    }
    std::size_t received = 0;
    std::uint32_t crc = 0;
    while (true) {
        proto::Report report{};
        if (auto r = receive(report); r != LinkResult::Ok) {
            return fail(r, "while reading the image (" + std::to_string(received) + " of " +
                               std::to_string(count) + " packets received)");
        }
        if (report[0] == proto::kReadDataReport) {
            if (received == count) {
                abort();
                return {false, false, "the keyboard sent more packets than its image holds"};
            }
            std::memcpy(image.data() + received * proto::kPacketBytes, report.data(), proto::kReportSize);
            crc = Crc32(std::span(report).subspan(1), crc);
            progress(++received, count + 1);
            continue;
        }
        if (report[0] != proto::kStatusReport) {
            continue;
        }
        const auto status = proto::DecodeStatus(report);
        if (status.status != proto::Status::Ok) {
            return {false, false, proto::StatusText(status.status)};
        }
        if (status.opcode != proto::kBeginRead) {
            continue;
        }
        if (status.count != count || received != count) {
            return {false, false, "the image arrived incomplete (" + std::to_string(received) + " of " +
                                      std::to_string(status.count) + " packets)"};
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
