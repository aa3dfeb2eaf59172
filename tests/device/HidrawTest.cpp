// The USB transport through hidapi's real hidraw backend, against hidraw nodes emulated by
// umockdev: enumeration by USB IDs, opening, whole-image writes and reads in 64-byte reports,
// stale input, a keyboard that stops answering.
//
// There is no case for a node the user may not open: the tests run as root in CI, and root
// passes every permission check, so the no-permission message cannot be reached here.
#include "EmulatedHidraw.h"
#include "HidrawKeyboard.h"

#include "device/HidTransport.h"
#include "device/ImageTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::EmulatedHidraw;
using test::HidrawKeyboard;

class HidrawTest : public ::testing::Test {
protected:
    static HidTransport TransportFor(UsbId id) { return HidTransport({{id, "Tallow"}}, SystemHidApi()); }

    std::unique_ptr<DeviceLink> open(const std::string& selector) {
        std::string error;
        auto link = transport.Open(selector, error);
        EXPECT_NE(link, nullptr) << error;
        return link;
    }

    // Packet bytes 0..62 vary from packet to packet; byte 63 is 0, as in the images the
    // programs write.
    std::vector<std::uint8_t> sampleImage() const {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(packetCount) * proto::kPacketBytes, 0);
        for (std::size_t i = 0; i < image.size(); ++i) {
            if (i % proto::kPacketBytes != proto::kPacketBytes - 1) {
                image[i] = static_cast<std::uint8_t>(i * 7 + i / proto::kPacketBytes);
            }
        }
        return image;
    }

    const int packetCount = ProfileFor(Model::Tallow).packetCount;
    EmulatedHidraw bed;
    EmulatedHidraw::Node& node = bed.addDevice(0xF055, 0x4B03, "Tallow keyboard");
    EmulatedHidraw::Node& otherNode = bed.addDevice(0x1234, 0x5678, "Some other device");
    HidrawKeyboard keyboard{node, packetCount};
    HidTransport transport = TransportFor(DefaultUsbId(Model::Tallow));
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

    const auto found = transport.Enumerate();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].description, "Tallow keyboard (USB f055:4b03) at /dev/hidraw0");
}

TEST_F(HidrawTest, OpeningANodeThatIsNotThereSaysWhy) {
    std::string error;
    EXPECT_EQ(transport.Open("hid:/dev/hidraw99", error), nullptr);
    EXPECT_EQ(error.rfind("cannot open /dev/hidraw99: ", 0), 0u) << error;
}

TEST_F(HidrawTest, WritesAWholeImageAndReadsItBack) {
    const auto image = sampleImage();
    auto link = open("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);

    const auto written = ImageTransfer(*link, {}).Write(image);
    ASSERT_TRUE(written.ok) << written.message;
    EXPECT_EQ(keyboard.flash(), image);

    std::vector<std::uint8_t> readImage;
    const auto read = ImageTransfer(*link, {}).Read(packetCount, readImage);
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(readImage.size(), image.size());
    for (int p = 0; p < packetCount; ++p) {
        const auto slot = readImage.begin() + p * 64;
        const auto packet = image.begin() + p * 64;
        ASSERT_EQ(slot[0], proto::kReadDataReport) << "slot " << p;
        ASSERT_TRUE(std::equal(slot + 1, slot + 64, packet)) << "slot " << p;
    }
    EXPECT_EQ(node.pendingInput(), 0u);
    EXPECT_EQ(keyboard.commands(), (std::vector<std::uint8_t>{proto::kBeginWrite, proto::kCommit, proto::kBeginRead}));
}

TEST_F(HidrawTest, InputLeftFromAnEarlierExchangeIsNotTakenForTheAnswer) {
    // Without draining, the stale refusal would be read as the answer to Begin write.
    node.queueInput(proto::EncodeStatus({proto::kBeginWrite, proto::Status::WrongSize, 332, 0, 0}));
    proto::Report staleData{};
    staleData[0] = proto::kReadDataReport;
    node.queueInput(staleData);
    auto link = open("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);

    const auto written = ImageTransfer(*link, {}).Write(sampleImage());

    EXPECT_TRUE(written.ok) << written.message;
    EXPECT_EQ(keyboard.flash(), sampleImage());
}

TEST_F(HidrawTest, AKeyboardThatStopsAnsweringFailsTheTransferAndIsToldToAbort) {
    keyboard.setSilent(true);
    auto link = open("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    proto::Report report{};
    EXPECT_EQ(link->Receive(report, 20ms), LinkResult::Timeout);

    TransferControl control;
    control.stallTimeout = 200ms;
    const auto written = ImageTransfer(*link, control).Write(sampleImage());

    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.message.empty());
    ASSERT_FALSE(keyboard.commands().empty());
    EXPECT_EQ(keyboard.commands().back(), proto::kAbort);
    EXPECT_EQ(keyboard.flash(), std::vector<std::uint8_t>(sampleImage().size(), 0));
}

// hidraw takes reports faster than a keyboard that has stopped: the progress shown is what the
// keyboard acknowledged, never what the node absorbed.
TEST_F(HidrawTest, ProgressOfAWriteThatStallsStaysAtWhatTheKeyboardTook) {
    constexpr std::size_t kTaken = 200;
    keyboard.setSilentAfter(kTaken);
    auto link = open("hid:/dev/hidraw0");
    ASSERT_NE(link, nullptr);
    TransferControl control;
    control.stallTimeout = 300ms;
    int highest = -1;
    control.progress = [&](int percent) { highest = std::max(highest, percent); };

    const auto written = ImageTransfer(*link, control).Write(sampleImage());

    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.message.find("(192 of 517 reports taken)"), std::string::npos) << written.message;
    const auto reports = proto::WriteDataReports(packetCount);
    EXPECT_LE(highest, static_cast<int>(kTaken * 100 / (reports + 1)));
    EXPECT_GT(highest, 0);
}

} // namespace
} // namespace kit
