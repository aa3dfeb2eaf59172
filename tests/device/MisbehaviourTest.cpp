// The host's side of a transfer against a keyboard that misbehaves in one scripted way: every
// case ends with a failure, its own message, and well within a bound of time.
#include "ScriptedKeyboard.h"

#include "device/ImageTransfer.h"
#include "model/ModelProfile.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::Misbehaviour;
using Clock = std::chrono::steady_clock;

// Kept short so that the stalled cases end quickly. The expected messages below spell it out as
// 0.3 s, so they have to change together with this value.
constexpr auto kStall = 300ms;

struct MisbehaviourCase {
    const char* name;
    Misbehaviour misbehaviour;
    bool write;
    std::string message; // what the failure message starts with
    // Upper limit for the measured time of the whole transfer, with room above the time-out that
    // ends it: 2 s where a 0.3 s stall is expected, 4 s where the transfer is cut off at 1.6 s.
    std::chrono::milliseconds bound;
};

class MisbehaviourTest : public ::testing::TestWithParam<MisbehaviourCase> {};

// Runs one transfer directly on the scripted keyboard, with no library or worker thread in
// between, and checks the outcome, its text, the time taken and the side effects.
TEST_P(MisbehaviourTest, FailsWithItsMessageInTime) {
    const MisbehaviourCase& c = GetParam();
    const int packets = ProfileFor(Model::Quill).packetCount;
    // The trickle gap is 300 ms * 4 / 5 = 240 ms, below the stall time-out, so waiting for the
    // next packet never counts as a stall. Left alone, 332 packets would take about 80 s.
    test::ScriptedKeyboard keyboard(
        {.packetCount = packets, .misbehaviour = c.misbehaviour, .ackInterval = 16, .trickleGap = kStall * 4 / 5});
    TransferControl control;
    control.stallTimeout = kStall;
    // Starts below any percentage, so a transfer that fails before reporting progress passes the
    // check on it too.
    int highest = -1;
    control.progress = [&](int percent) { highest = std::max(highest, percent); };
    ImageTransfer transfer(keyboard, control);

    const auto start = Clock::now();
    std::vector<std::uint8_t> readImage;
    // The write image is a whole number of 64-byte packets; its content does not matter, because
    // none of the write cases gets as far as a commit.
    const auto outcome = c.write ? transfer.Write(std::vector<std::uint8_t>(static_cast<std::size_t>(packets) * 64, 7))
                                 : transfer.Read(packets, readImage);
    const auto took = Clock::now() - start;

    EXPECT_FALSE(outcome.ok);
    // Only the start is compared, since what follows may depend on timing, such as the number of
    // packets that trickled in.
    EXPECT_TRUE(outcome.message.starts_with(c.message)) << outcome.message;
    EXPECT_LT(took, c.bound);
    // A failed transfer must not have shown 100 percent, even when all packets arrived and only
    // the final status was wrong.
    EXPECT_LT(highest, 100);
    // A failed read must hand out no partial image; for the write cases this holds trivially.
    EXPECT_TRUE(readImage.empty());
}

// The noise cases deliver no read data packet, hence the count of 0.
const std::string kQuillRead = "while reading the image (0 of 332 packets received)";

// The write cases count 338 reports because 332 packets of 64 bytes are 21248 bytes, sent in
// slices of 63. Each name becomes part of a test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MisbehaviourTest,
    ::testing::Values(
        MisbehaviourCase{"silent_write", Misbehaviour::Silent, true,
                         "no answer from the keyboard for 0.3 s while starting the write", 2s},
        MisbehaviourCase{"unknown_reports_write", Misbehaviour::UnknownReports, true,
                         "the keyboard sent only reports that do not belong to the transfer for 0.3 s while starting "
                         "the write",
                         2s},
        MisbehaviourCase{"repeated_ack_write", Misbehaviour::RepeatedAck, true,
                         "the keyboard sent only reports that do not belong to the transfer for 0.3 s while sending "
                         "the image (1 of 338 reports taken)",
                         2s},
        MisbehaviourCase{"unknown_reports_read", Misbehaviour::UnknownReports, false,
                         "the keyboard sent only reports that do not belong to the transfer for 0.3 s " + kQuillRead,
                         2s},
        MisbehaviourCase{"other_statuses_read", Misbehaviour::OtherStatuses, false,
                         "the keyboard sent only reports that do not belong to the transfer for 0.3 s " + kQuillRead,
                         2s},
        // Each packet comes just before the stall time-out: the whole transfer's deadline ends it.
        MisbehaviourCase{"trickle_read", Misbehaviour::Trickle, false,
                         "the keyboard did not finish the transfer within 1.6 s while reading the image (", 4s},
        MisbehaviourCase{"extra_packet_read", Misbehaviour::ExtraPacket, false,
                         "the keyboard sent more packets than its image holds", 2s},
        MisbehaviourCase{"miscounted_read", Misbehaviour::MiscountedRead, false,
                         "the keyboard says it sent 331 packets, but 332 arrived", 2s},
        MisbehaviourCase{"gone_write", Misbehaviour::GoneMidway, true, "the keyboard went away while sending the image",
                         2s},
        MisbehaviourCase{"gone_read", Misbehaviour::GoneMidway, false,
                         "the keyboard went away while reading the image (10 of 332 packets received)", 2s}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kit
