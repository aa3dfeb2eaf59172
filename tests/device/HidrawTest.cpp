// The USB transport through hidapi's real hidraw backend, against hidraw nodes emulated by
// umockdev: enumeration by USB IDs, opening, whole-image writes and reads in 64-byte reports,
// stale input, a keyboard that stops answering, a keyboard that stops taking reports or takes
// them slowly.
//
// A node the user may not open, and keyboards of several interfaces, are in
// CompositeKeyboardTest.cpp.
#include "EmulatedHidraw.h"
#include "HidrawKeyboard.h"

#include "device/ImageTransfer.h"
#include "device/internal/HidTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::EmulatedHidraw;
using test::HidrawKeyboard;

class HidrawTest : public ::testing::Test {
protected:
    static HidTransport TransportFor(UsbId id) { return HidTransport({{id, "Tallow"}}, SystemHidApi()); }

    std::unique_ptr<DeviceLink> OpenLink(const std::string& selector) {
        std::string error;
        auto link = transport_.Open(selector, error);
        EXPECT_NE(link, nullptr) << error;
        return link;
    }

    // Packet bytes 0..62 vary from packet to packet; byte 63 is 0, as in the images the
    // programs write.
    std::vector<std::uint8_t> SampleImage() const {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(packetCount_) * proto::kPacketBytes, 0);
        for (std::size_t i = 0; i < image.size(); ++i) {
            if (i % proto::kPacketBytes != proto::kPacketBytes - 1) {
                image[i] = static_cast<std::uint8_t>(i * 7 + i / proto::kPacketBytes);
            }
        }
        return image;
    }

    const int packetCount_ = ProfileFor(Model::Tallow).packetCount;
    EmulatedHidraw bed_;
    EmulatedHidraw::Node& node_ = bed_.AddDevice(0xF055, 0x4B03, "Tallow keyboard");
    EmulatedHidraw::Node& otherNode_ = bed_.AddDevice(0x1234, 0x5678, "Some other device");
    HidrawKeyboard keyboard_{node_, packetCount_};
    HidTransport transport_ = TransportFor(DefaultUsbId(Model::Tallow));
};

TEST_F(HidrawTest, ListsOnlyTheNodesWithTheIdsLookedFor) {
    struct Case {
        UsbId id;
        std::vector<std::string> selectors;
    };
    const Case cases[] = {
        {DefaultUsbId(Model::Tallow), {"hid:/dev/hidraw0"}},
        {{0x1234, 0x5678}, {"hid:/dev/hidraw1"}}, // a keyboard whose IDs were set in the environment
        {DefaultUsbId(Model::Brindle), {}},       // our vendor, another product
        {{0xF055, 0x5678}, {}},
        {{0x1234, 0x4B03}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id.vendor << ":" << c.id.product);
        std::vector<std::string> selectors;
        for (const auto& device : TransportFor(c.id).Enumerate()) {
            selectors.push_back(device.selector);
        }
        EXPECT_EQ(selectors, c.selectors);
    }

    const auto found = transport_.Enumerate();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].description, "Tallow keyboard (USB f055:4b03) at /dev/hidraw0");
}

TEST_F(HidrawTest, OpeningANodeThatIsNotThereSaysWhy) {
    std::string error;
    EXPECT_EQ(transport_.Open("hid:/dev/hidraw99", error), nullptr);
    EXPECT_EQ(error, "cannot open /dev/hidraw99: no such device");
}

TEST_F(HidrawTest, WritesAWholeImageAndReadsItBack) {
    const auto image = SampleImage();
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);

    const auto written = ImageTransfer(*link, {}).Write(image);
    ASSERT_TRUE(written.ok) << written.message;
    EXPECT_EQ(keyboard_.Flash(), image);

    std::vector<std::uint8_t> readImage;
    const auto read = ImageTransfer(*link, {}).Read(packetCount_, readImage);
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(readImage.size(), image.size());
    for (int p = 0; p < packetCount_; ++p) {
        const auto slot = readImage.begin() + p * 64;
        const auto packet = image.begin() + p * 64;
        ASSERT_EQ(slot[0], proto::kReadDataReport) << "slot " << p;
        ASSERT_TRUE(std::equal(slot + 1, slot + 64, packet)) << "slot " << p;
    }
    EXPECT_EQ(node_.PendingInput(), 0u);
    EXPECT_EQ(keyboard_.Commands(), (std::vector<std::uint8_t>{proto::kBeginWrite, proto::kCommit, proto::kBeginRead}));
}

TEST_F(HidrawTest, InputLeftFromAnEarlierExchangeIsNotTakenForTheAnswer) {
    // Without draining, the stale refusal would be read as the answer to Begin write.
    node_.QueueInput(proto::EncodeStatus({proto::kBeginWrite, proto::Status::WrongSize, 332, 0, 0}));
    proto::Report staleData{};
    staleData[0] = proto::kReadDataReport;
    node_.QueueInput(staleData);
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);

    const auto written = ImageTransfer(*link, {}).Write(SampleImage());

    EXPECT_TRUE(written.ok) << written.message;
    EXPECT_EQ(keyboard_.Flash(), SampleImage());
}

TEST_F(HidrawTest, AKeyboardThatStopsAnsweringFailsTheTransferAndIsToldToAbort) {
    keyboard_.SetSilent(true);
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    proto::Report report{};
    EXPECT_EQ(link->Receive(report, 20ms), LinkResult::Timeout);

    TransferControl control;
    control.stallTimeout = 200ms;
    const auto written = ImageTransfer(*link, control).Write(SampleImage());

    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.message.empty());
    ASSERT_FALSE(keyboard_.Commands().empty());
    EXPECT_EQ(keyboard_.Commands().back(), proto::kAbort);
    EXPECT_EQ(keyboard_.Flash(), std::vector<std::uint8_t>(SampleImage().size(), 0));
}

// hidraw takes reports faster than a keyboard that has stopped: the progress shown is what the
// keyboard acknowledged, never what the node absorbed.
TEST_F(HidrawTest, ProgressOfAWriteThatStallsStaysAtWhatTheKeyboardTook) {
    constexpr std::size_t kTaken = 200;
    keyboard_.SetSilentAfter(kTaken);
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    TransferControl control;
    control.stallTimeout = 300ms;
    int highest = -1;
    control.progress = [&](int percent) { highest = std::max(highest, percent); };

    const auto written = ImageTransfer(*link, control).Write(SampleImage());

    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.message.find("(192 of 517 reports taken)"), std::string::npos) << written.message;
    const auto reports = proto::WriteDataReports(packetCount_);
    EXPECT_LE(highest, static_cast<int>(kTaken * 100 / (reports + 1)));
    EXPECT_GT(highest, 0);
}

// A keyboard on USB discards a write after 2 s without a report: a host that waits for an
// acknowledgement gives the write up by then, before its stall time-out, and sends neither more
// data nor a Commit into a write that is gone.
TEST_F(HidrawTest, AWriteIsGivenUpWhenTheKeyboardWouldHaveDroppedItForSilence) {
    keyboard_.SetSilentAfter(200);
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    TransferControl control;
    control.stallTimeout = 3s;

    const auto written = ImageTransfer(*link, control).Write(SampleImage());

    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.message.starts_with(
        "the keyboard acknowledged nothing for 2 s while sending the image (192 of 517 reports taken)"))
        << written.message;
    const auto commands = keyboard_.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), proto::kCommit), 0);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), proto::kAbort);
}

// A hidraw write blocks until the keyboard has taken the report, up to the kernel's own time-out
// of 5 s; a hidraw node is always "writable" to poll(). A keyboard that stops taking reports
// must still fail the write by the stall time-out, and one that takes a report just before each
// stall time-out by the whole transfer's deadline, both with the message that says so.
struct SlowKeyboardCase {
    const char* name;
    std::function<void(EmulatedHidraw::Node&)> keyboard;
    std::chrono::milliseconds stall;
    std::string message;
    bool byDeadline; // the failure is due at the deadline, else at the stall time-out
};

void PrintTo(const SlowKeyboardCase& c, std::ostream* out) {
    *out << c.name;
}

class HidrawSlowKeyboardTest : public HidrawTest, public ::testing::WithParamInterface<SlowKeyboardCase> {};

TEST_P(HidrawSlowKeyboardTest, AWriteEndsByItsTimeOut) {
    using Clock = std::chrono::steady_clock;
    const SlowKeyboardCase& c = GetParam();
    c.keyboard(node_);
    const auto reports = proto::WriteDataReports(packetCount_) + 2;
    const auto due = c.byDeadline ? ImageTransfer::Deadline(reports, c.stall) : c.stall;
    auto link = OpenLink("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    TransferControl control;
    control.stallTimeout = c.stall;

    const auto start = Clock::now();
    const auto written = ImageTransfer(*link, control).Write(SampleImage());
    const auto took = Clock::now() - start;
    link.reset(); // at once, although a write is still blocked
    const auto closed = Clock::now() - start;

    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.message.starts_with(c.message)) << written.message;
    EXPECT_GE(took, due - 100ms);
    // Loosely: waiting for the blocked write would end at the kernel's 5 s, or 7.5 s here.
    EXPECT_LT(took, due + 1s);
    EXPECT_LT(closed, due + 1s);
    EXPECT_EQ(keyboard_.Flash(), std::vector<std::uint8_t>(SampleImage().size(), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HidrawSlowKeyboardTest,
    ::testing::Values(SlowKeyboardCase{"stops_taking_reports",
                                       [](EmulatedHidraw::Node& node) { node.StopTakingWritesAfter(100); }, 300ms,
                                       "no answer from the keyboard for 0.3 s while sending the image (", // N of 517
                                       false},
                      SlowKeyboardCase{"takes_a_report_every_2_5_s",
                                       [](EmulatedHidraw::Node& node) { node.TakeWritesEvery(2500ms); }, 3000ms,
                                       "the keyboard did not finish the transfer within 5.1 s while sending the image",
                                       true}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kit
