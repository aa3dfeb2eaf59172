// The emulator's socket link on its own, against the other end of a socket pair: what a hang-up,
// an empty message and a busy keyboard's answer become, in the link and in a transfer over it.
#include "device/internal/EmulatorLink.h"
#include "device/ImageTransfer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace kit {
namespace {

using namespace std::chrono_literals;

class EmulatorLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        link_ = std::make_unique<EmulatorLink>(fds[0]);
        keyboard_ = fds[1];
    }
    void TearDown() override { CloseKeyboard(); }
    void CloseKeyboard() {
        if (keyboard_ >= 0) {
            ::close(keyboard_);
            keyboard_ = -1;
        }
    }
    void KeyboardSends(const void* data, std::size_t size) {
        ASSERT_EQ(::send(keyboard_, data, size, 0), ssize_t(size));
    }

    std::unique_ptr<EmulatorLink> link_;
    int keyboard_ = -1;
};

TEST_F(EmulatorLinkTest, AnEmptyMessageIsAMalformedReportNotAHangUp) {
    KeyboardSends("", 0);
    proto::Report report{};
    EXPECT_EQ(link_->Receive(report, 100ms), LinkResult::Error);
    EXPECT_EQ(link_->Error(), "the keyboard sent a report of 0 bytes instead of 64");

    const auto status = proto::EncodeStatus({proto::kBeginRead, proto::Status::Ok, 332, 0, 0});
    KeyboardSends(status.data(), status.size());
    ASSERT_EQ(link_->Receive(report, 100ms), LinkResult::Ok); // still connected
    EXPECT_EQ(report, status);

    CloseKeyboard();
    EXPECT_EQ(link_->Receive(report, 100ms), LinkResult::Gone);
    EXPECT_EQ(link_->Error(), "the keyboard went away");
}

TEST_F(EmulatorLinkTest, ABusyKeyboardThatClosedIsReportedBusyNotGone) {
    const auto busy = proto::EncodeStatus({0, proto::Status::Busy, 332, 0, 0});
    KeyboardSends(busy.data(), busy.size());
    CloseKeyboard();
    // The host drains what is left of an earlier exchange first, then sends its command.
    link_->Drain();
    EXPECT_EQ(link_->Send(proto::EncodeCommand({proto::kBeginWrite, 332, 332 * 64, 0}), 100ms), LinkResult::Gone);
    EXPECT_EQ(link_->Error(), "the keyboard is busy: another program is using it");
}

// A keyboard that said "busy" and closed before the host's first command: the transfer ends
// with the keyboard's words as they are, not with the step they interrupted.
TEST_F(EmulatorLinkTest, ABusyKeyboardEndsATransferWithItsOwnWords) {
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read");
        SetUp();
        const auto busy = proto::EncodeStatus({0, proto::Status::Busy, 332, 0, 0});
        KeyboardSends(busy.data(), busy.size());
        CloseKeyboard();
        ImageTransfer transfer(*link_, TransferControl{});
        std::vector<std::uint8_t> image(332 * proto::kPacketBytes, 0);
        const TransferOutcome outcome = write ? transfer.Write(image) : transfer.Read(332, image);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, "the keyboard is busy: another program is using it");
    }
}

} // namespace
} // namespace kit
