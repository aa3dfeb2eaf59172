// kitemu's USB pacing, seen from a host on the raw socket: however soon a transfer follows the
// one before, it is no faster than the wire. The check is a lower bound only, which no delay on
// a busy machine can break; how close to the wire the transfers come is device_bench's business.
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include "protocol/Crc32.h"
#include "protocol/Protocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kit {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPackets = 508; // a Tallow

// One transfer over a connection of its own, from the host's first report to the keyboard's last
// answer: a read (Begin read; 508 read data reports and the status back) or a write of zeros
// (Begin write, 517 write data reports and the Commit; its answer back). Also whether it ended OK.
std::pair<Clock::duration, bool> TimeTransfer(const std::string& socket, bool write) {
    const int host = test::ConnectRaw(socket);
    if (host < 0) {
        return {{}, false};
    }
    bool sent = true;
    const auto send = [&](const proto::Report& report) {
        sent = sent && ::send(host, report.data(), report.size(), 0) == static_cast<ssize_t>(report.size());
    };
    const auto start = Clock::now();
    const std::uint32_t bytes = kPackets * proto::kPacketBytes;
    if (write) {
        send(proto::EncodeCommand({proto::kBeginWrite, kPackets, bytes, 0}));
        proto::Report data{};
        data[0] = proto::kWriteDataReport;
        for (std::size_t k = 0; k < proto::WriteDataReports(kPackets); ++k) {
            send(data); // the acknowledgements wait in the socket meanwhile
        }
        send(proto::EncodeCommand({proto::kCommit, kPackets, bytes, Crc32(std::vector<std::uint8_t>(bytes))}));
    } else {
        send(proto::EncodeCommand({proto::kBeginRead, kPackets, 0, 0}));
    }
    const std::uint8_t last = write ? proto::kCommit : proto::kBeginRead;
    proto::Report answer{};
    bool ok = false;
    while (sent && ::recv(host, answer.data(), answer.size(), 0) == static_cast<ssize_t>(answer.size())) {
        if (answer[0] == proto::kStatusReport && proto::DecodeStatus(answer).opcode == last) {
            ok = proto::DecodeStatus(answer).status == proto::Status::Ok;
            break;
        }
    }
    const auto elapsed = Clock::now() - start;
    ::close(host);
    return {elapsed, ok};
}

// A read's 509 reports go to the host, a write's 519 come from it, one a millisecond with the first
// at once. A second transfer within the 10 ms in which a stream's late reports are let through to
// catch up must not find the grid of the first still running.
TEST(EmulatorPacingTest, ATransferThatFollowsAnotherAtOnceIsNoFasterThanTheWire) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("tallow", runtime.File("t.bin"), {}, /*pacing=*/true);
    ASSERT_TRUE(emulator.Attached());
    const std::string socket = runtime.File("kitemu/tallow-" + std::to_string(emulator.Pid()) + ".sock");
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        const auto wire = write ? std::chrono::milliseconds(proto::WriteDataReports(kPackets) + 1) : 508ms;
        ASSERT_TRUE(TimeTransfer(socket, write).second);
        std::this_thread::sleep_for(5ms);
        const auto [elapsed, ok] = TimeTransfer(socket, write);
        EXPECT_TRUE(ok);
        EXPECT_GE(elapsed, wire) << std::chrono::duration<double>(elapsed).count() << " s";
    }
}

} // namespace
} // namespace kit
