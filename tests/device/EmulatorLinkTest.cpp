// The emulator's socket link on its own, against the other end of a socket pair: what a hang-up,
// an empty message and a busy keyboard's answer become.
#include "device/EmulatorLink.h"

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
        link = std::make_unique<EmulatorLink>(fds[0]);
        keyboard = fds[1];
    }
    void TearDown() override { closeKeyboard(); }
    void closeKeyboard() {
        if (keyboard >= 0) {
            ::close(keyboard);
            keyboard = -1;
        }
    }
    void keyboardSends(const void* data, std::size_t size) {
        ASSERT_EQ(::send(keyboard, data, size, 0), ssize_t(size));
    }

    std::unique_ptr<EmulatorLink> link;
    int keyboard = -1;
};

TEST_F(EmulatorLinkTest, AnEmptyMessageIsAMalformedReportNotAHangUp) {
    keyboardSends("", 0);
    proto::Report report{};
    EXPECT_EQ(link->Receive(report, 100ms), LinkResult::Error);
    EXPECT_EQ(link->Error(), "the keyboard sent a report of 0 bytes instead of 64");

    const auto status = proto::EncodeStatus({proto::kBeginRead, proto::Status::Ok, 332, 0, 0});
    keyboardSends(status.data(), status.size());
    ASSERT_EQ(link->Receive(report, 100ms), LinkResult::Ok); // still connected
    EXPECT_EQ(report, status);

    closeKeyboard();
    EXPECT_EQ(link->Receive(report, 100ms), LinkResult::Gone);
    EXPECT_EQ(link->Error(), "the keyboard went away");
}

TEST_F(EmulatorLinkTest, ABusyKeyboardThatClosedIsReportedBusyNotGone) {
    const auto busy = proto::EncodeStatus({0, proto::Status::Busy, 332, 0, 0});
    keyboardSends(busy.data(), busy.size());
    closeKeyboard();
    // The host drains what is left of an earlier exchange first, then sends its command.
    link->Drain();
    EXPECT_EQ(link->Send(proto::EncodeCommand({proto::kBeginWrite, 332, 332 * 64, 0}), 100ms), LinkResult::Gone);
    EXPECT_EQ(link->Error(), "the keyboard is busy: another program is using it");
}

} // namespace
} // namespace kit
