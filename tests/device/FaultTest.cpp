// Every fault kitemu can inject, at the first, a middle and the last data report: the library
// reports a failure (never a success, never 100%), a failed write leaves the stored
// configuration as it was, and a failed read leaves the caller's buffer untouched.
#include "support/FileBytes.h"
#include "support/Kitemu.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include "device/KeyboardLink.h"
#include "file/DeviceImage.h"
#include "protocol/Protocol.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace kit {
namespace {

using namespace std::chrono_literals;

// Builds a table of fault cases and runs one test body over it, each case against its own kitemu
// process. A case holds a fault kind, a transfer direction and a position; the position becomes a
// report index, and kind@index goes to the emulator's --fault option. The state file is filled
// before the emulator starts and compared after it has ended, so a write that was stored in part
// would show. A second test keeps one emulator and one library through two failed writes and a
// third that succeeds.
enum class Direction { Write, Read };
enum class Where { First, Middle, Last };

struct FaultCase {
    std::string kind;
    Direction direction;
    Where where;
};

constexpr Model kModel = Model::Tallow;
constexpr auto kStall = 800ms;

// A read brings one data report per packet, while the number for a write comes from the protocol,
// so the middle and the last report differ between the directions.
std::size_t DataReports(Direction direction) {
    const int packets = ProfileFor(kModel).packetCount;
    return direction == Direction::Write ? proto::WriteDataReports(packets) : static_cast<std::size_t>(packets);
}

// The index counts from 0: with 508 reports, first is 0, middle 254 and last 507.
std::size_t ReportIndex(const FaultCase& c) {
    const std::size_t count = DataReports(c.direction);
    return c.where == Where::First ? 0 : c.where == Where::Middle ? count / 2 : count - 1;
}

std::string Name(const ::testing::TestParamInfo<FaultCase>& info) {
    std::string name = info.param.kind + (info.param.direction == Direction::Write ? "_write_" : "_read_") +
                       (info.param.where == Where::First    ? "first"
                        : info.param.where == Where::Middle ? "middle"
                                                            : "last");
    // GoogleTest takes only letters, digits and underscores in a parameter name, so
    // "refuse-commit" becomes "refuse_commit_write_first".
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return name;
}

std::vector<FaultCase> AllCases() {
    std::vector<FaultCase> cases;
    for (Direction direction : {Direction::Write, Direction::Read}) {
        for (const char* kind : {"unplug", "corrupt", "drop", "stall"}) {
            for (Where where : {Where::First, Where::Middle, Where::Last}) {
                cases.push_back({kind, direction, where});
            }
        }
    }
    // These two get a single position in one direction, which makes 2 * 4 * 3 + 2 = 26 cases.
    cases.push_back({"refuse-commit", Direction::Write, Where::First});
    cases.push_back({"fail-read", Direction::Read, Where::First});
    return cases;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, FailsAndChangesNothing) {
    const FaultCase& c = GetParam();
    test::PrivateRuntime runtime;
    const auto& profile = ProfileFor(kModel);
    const std::string state = runtime.File("flash.bin");
    std::vector<std::uint8_t> stored(DeviceImageBytes(profile));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so the stored
        // image cannot equal the constant fill that the write cases send.
        stored[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    test::WriteStoredImage(state, stored);

    const std::string fault = c.kind + "@" + std::to_string(ReportIndex(c));
    test::Kitemu emulator("tallow", state, {"--fault", fault});
    ASSERT_TRUE(emulator.Attached());
    CTallowInterface::Options options;
    options.stallTimeout = kStall;
    auto library = std::make_unique<CTallowInterface>(DefaultTransport(kModel), options);
    test::MessageRecorder window;

    // The same fill is the image to write in one direction and the mark of an untouched buffer in
    // the other.
    DeviceImage buffer(DeviceImageBytes(profile), 0x5C);
    if (c.direction == Direction::Write) {
        library->Write(&window, buffer.data(), profile.packetCount);
    } else {
        library->Read(&window, buffer.data(), profile.packetCount);
    }
    // A stalled keyboard too ends in a result: the bound is the stall time-out plus slack.
    const auto result = window.WaitForResult(kStall + 15s);
    ASSERT_TRUE(result.has_value()) << fault << ": no result";
    EXPECT_EQ(*result, c.direction == Direction::Write ? kWriteFailed : kReadFailed) << fault;
    EXPECT_FALSE(library->LastError().empty());
    library.reset(); // posts nothing after this: what it posted is all in the queue now
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.Count(UM_TRANSFER_RESULT), 1);
    // No progress message says 100, and none shows more than the keyboard took before it
    // stopped taking reports (the socket on the way absorbs more than that).
    const bool keyboardStops = c.direction == Direction::Write && (c.kind == "stall" || c.kind == "unplug");
    // The division rounds down and its divisor is one more than the data reports: with 100
    // reports, a stop at index 50 allows 5000 / 101 = 49 percent, and a stop at index 0 allows
    // only 0. The other faults need only stay below 100.
    const int taken = keyboardStops ? static_cast<int>(ReportIndex(c) * 100 / (DataReports(c.direction) + 1)) : 99;
    for (const auto& [message, wParam] : window.messages) {
        if (message == UM_TRANSFER_PROGRESS) {
            EXPECT_LE(wParam, taken) << fault;
        }
    }

    if (c.direction == Direction::Read) {
        EXPECT_EQ(buffer, DeviceImage(buffer.size(), 0x5C)) << "a failed read touched the buffer";
    }
    // An unplug ends the emulator by itself, with exit code 0; otherwise it is stopped here.
    // Either way the process has ended before its state file is read.
    if (c.kind == "unplug") {
        EXPECT_EQ(emulator.WaitForExit(5s), 0);
    } else {
        emulator.Stop();
    }
    EXPECT_EQ(test::ReadStoredImage(state), stored) << "the keyboard's configuration changed";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultTest, ::testing::ValuesIn(AllCases()), Name);

TEST(FaultRecoveryTest, TheKeyboardWorksAgainAfterAFailedTransfer) {
    test::PrivateRuntime runtime;
    const auto& profile = ProfileFor(kModel);
    test::Kitemu emulator("tallow", runtime.File("flash.bin"), {"--fault", "stall@5", "--fault", "corrupt@9"});
    CTallowInterface::Options options;
    options.stallTimeout = kStall;
    CTallowInterface library(DefaultTransport(kModel), options);
    DeviceImage image(DeviceImageBytes(profile), 0x24);
    // Each planned fault is used up by one write: the stall fails the first, the corruption the
    // second, and the third meets none.
    for (int expected : {kWriteFailed, kWriteFailed, kWriteSucceeded}) {
        // A new recorder for each write keeps the result of an earlier one from being taken for
        // this one's.
        test::MessageRecorder window;
        library.Write(&window, image.data(), profile.packetCount);
        EXPECT_EQ(window.WaitForResult(), expected);
    }
    EXPECT_EQ(test::ReadStoredImage(runtime.File("flash.bin")), image);
}

// A fault past the end of a transfer waits for one that reaches it: a read of 508 reports passes
// over report 510, and the write of 517 that follows is unplugged there.
TEST(FaultRecoveryTest, AFaultPastTheEndOfATransferWaitsForOneThatReachesIt) {
    test::PrivateRuntime runtime;
    const auto& profile = ProfileFor(kModel);
    const std::string state = runtime.File("flash.bin");
    test::Kitemu emulator("tallow", state, {"--fault", "unplug@510"});
    CTallowInterface::Options options;
    options.stallTimeout = kStall;
    CTallowInterface library(DefaultTransport(kModel), options);
    DeviceImage image(DeviceImageBytes(profile), 0x24);
    test::MessageRecorder readWindow, writeWindow;
    library.Read(&readWindow, image.data(), profile.packetCount);
    EXPECT_EQ(readWindow.WaitForResult(), kReadSucceeded);
    library.Write(&writeWindow, image.data(), profile.packetCount);
    EXPECT_EQ(writeWindow.WaitForResult(), kWriteFailed);
    EXPECT_EQ(emulator.WaitForExit(5s), 0);
    EXPECT_TRUE(test::ReadStoredImage(state).empty()); // nothing was ever stored
}

} // namespace
} // namespace kit
