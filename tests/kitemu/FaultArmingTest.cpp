// When kitemu's faults are used up: the keyboard's protocol, run against a host in this process,
// through transfers that end before a fault's point and the transfer that reaches it.
#include "EmulatorLog.h"
#include "FaultPlan.h"
#include "FlashStore.h"
#include "KeyboardProtocol.h"
#include "support/TempFolder.h"

#include "protocol/Crc32.h"
#include "protocol/Protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kit {
namespace {

constexpr int kPackets = 508; // a Tallow: 508 read data reports, 517 write data reports
constexpr std::size_t kImageBytes = static_cast<std::size_t>(kPackets) * proto::kPacketBytes;

// Takes what the keyboard sends; a host that leaves during a read takes only its first reports.
class RecordingHost final : public emu::HostChannel {
public:
    explicit RecordingHost(std::size_t readReportsTaken) : readReportsTaken_(readReportsTaken) {}

    std::optional<proto::Report> Incoming() override { return std::nullopt; }

    bool Send(const proto::Report& report) override {
        if (report[0] != proto::kReadDataReport) {
            statuses.push_back(proto::DecodeStatus(report));
            return true;
        }
        if (reads.size() == readReportsTaken_) {
            return false; // gone
        }
        reads.push_back(report);
        return true;
    }
    bool StopRequested() const override { return false; }

    std::vector<proto::Report> reads;
    std::vector<proto::StatusReport> statuses;

private:
    std::size_t readReportsTaken_;
};

struct Transfer {
    bool write = false;
    std::size_t reports = 0; // the data reports a write's host sends, or a read's host takes before it leaves
    bool commit = true;      // a write's host ends with the Commit, else with Abort
};

const Transfer kRead{false, kPackets};
const Transfer kWrite{true, proto::WriteDataReports(kPackets)};

// A Tallow's keyboard side with its state file in a folder of its own, and the host of each transfer.
class TestKeyboard {
public:
    // What the host saw of one transfer: "read ok", "read damaged", "host left", "stored", "stored
    // wrong", "commit refused", "unverified", "incomplete", "damaged", "aborted", "stalled" or "unplugged".
    std::string Run(const Transfer& transfer) {
        keyboard_.OnHostConnected(); // the library connects for each transfer
        return transfer.write ? RunWrite(transfer) : RunRead(transfer);
    }

    emu::FaultPlan plan;

private:
    std::string RunRead(const Transfer& transfer) {
        RecordingHost host(transfer.reports);
        const auto next = keyboard_.Handle(proto::EncodeCommand({proto::kBeginRead, kPackets, 0, 0}), host);
        if (next != emu::KeyboardProtocol::Next::Continue) {
            return Ended(next);
        }
        if (host.statuses.empty()) {
            return "host left";
        }
        bool whole = host.statuses.back().status == proto::Status::Ok && host.reads.size() == kPackets;
        for (std::size_t i = 0; whole && i < host.reads.size(); ++i) {
            whole = std::equal(host.reads[i].begin() + 1, host.reads[i].end(),
                               flash_.Image().begin() + static_cast<std::ptrdiff_t>(i * proto::kPacketBytes));
        }
        return whole ? "read ok" : "read damaged";
    }

    std::string RunWrite(const Transfer& transfer) {
        RecordingHost host(0);
        std::vector<std::uint8_t> image(kImageBytes);
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<std::uint8_t>(i * 13 + ++writes_);
        }
        keyboard_.Handle(proto::EncodeCommand({proto::kBeginWrite, kPackets, kImageBytes, 0}), host);
        for (std::size_t k = 0; k < transfer.reports; ++k) {
            proto::Report data{};
            data[0] = proto::kWriteDataReport;
            const std::size_t from = std::min(image.size(), k * proto::kPayloadSize);
            const std::size_t count = std::min(proto::kPayloadSize, image.size() - from);
            std::memcpy(data.data() + 1, image.data() + from, count);
            if (const auto next = keyboard_.Handle(data, host); next != emu::KeyboardProtocol::Next::Continue) {
                return Ended(next);
            }
        }
        if (!transfer.commit) {
            keyboard_.Handle(proto::EncodeCommand({proto::kAbort, 0, 0, 0}), host);
            return "aborted";
        }
        const auto crc = Crc32(image);
        keyboard_.Handle(proto::EncodeCommand({proto::kCommit, kPackets, kImageBytes, crc}), host);
        switch (host.statuses.back().status) {
        case proto::Status::Ok:
            return host.statuses.back().crc == crc ? "stored" : "stored wrong";
        case proto::Status::CommitFailed:
            return "commit refused";
        case proto::Status::WrongLength:
            return "incomplete";
        case proto::Status::BadChecksum:
            return "damaged";
        case proto::Status::Unverified:
            return "unverified";
        default:
            return "status " + std::to_string(static_cast<int>(host.statuses.back().status));
        }
    }

    static std::string Ended(emu::KeyboardProtocol::Next next) {
        return next == emu::KeyboardProtocol::Next::Stall    ? "stalled"
               : next == emu::KeyboardProtocol::Next::Unplug ? "unplugged"
                                                             : "stopped";
    }

    test::TempFolder folder_;
    emu::FlashStore flash_{folder_.File("flash.bin"), kImageBytes};
    emu::EmulatorLog log_{"tallow"};
    emu::KeyboardProtocol keyboard_{kPackets, flash_, plan, log_};
    int writes_ = 0;
};

// Each case: the faults, then three transfers with what the host sees of each. The first ends
// before the fault's point, which leaves it armed; the second reaches it; the third shows that
// it was used once.
TEST(FaultArmingTest, AFaultWaitsForTheTransferThatReachesItsPoint) {
    struct Step {
        Transfer transfer;
        std::string outcome;
    };
    const struct {
        std::vector<std::string> faults;
        Step steps[3];
    } cases[] = {
        // A read of 508 reports does not reach report 510; the fault after it waits its turn.
        {{"unplug@510", "drop@3"}, {{kRead, "read ok"}, {kWrite, "unplugged"}, {kRead, "read damaged"}}},
        {{"drop@516"}, {{{true, 300, false}, "aborted"}, {kWrite, "incomplete"}, {kWrite, "stored"}}},
        {{"stall@400"}, {{{false, 100}, "host left"}, {kWrite, "stalled"}, {kWrite, "stored"}}},
        {{"corrupt@507"}, {{{false, 200}, "host left"}, {kRead, "read damaged"}, {kRead, "read ok"}}},
        // The faults of the commit wait for a write that reaches a Commit it can act on.
        {{"refuse-commit"}, {{{true, 10, false}, "aborted"}, {kWrite, "commit refused"}, {kWrite, "stored"}}},
        {{"bad-store"}, {{{true, 516}, "incomplete"}, {kWrite, "stored wrong"}, {kWrite, "stored"}}},
        {{"fail-readback"}, {{{true, 10, false}, "aborted"}, {kWrite, "unverified"}, {kWrite, "stored"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults.front());
        TestKeyboard keyboard;
        for (const auto& text : c.faults) {
            std::string error;
            const auto fault = emu::ParseFault(text, error);
            ASSERT_TRUE(fault) << error;
            keyboard.plan.Add(*fault);
        }
        for (const auto& step : c.steps) {
            EXPECT_EQ(keyboard.Run(step.transfer), step.outcome);
        }
        EXPECT_TRUE(keyboard.plan.Empty());
    }
}

} // namespace
} // namespace kit
