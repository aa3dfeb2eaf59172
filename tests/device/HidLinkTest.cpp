// The USB link against a stand-in for hidapi: how reports are framed and how hidapi's return
// values (-1 error, 0 timeout, a byte count) become link results.
#include "device/internal/HidLink.h"
#include "device/internal/HidTransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {
namespace {

class FakeHid : public HidApi {
public:
    std::vector<std::vector<std::uint8_t>> written;
    int writeResult = 64;
    std::deque<int> readResults;                        // what read() returns, in turn
    std::deque<std::vector<std::uint8_t>> inputReports; // the bytes a positive read delivers
    std::vector<HidDeviceEntry> devices;
    std::atomic<bool> closed = false;
    int handle = 0;
    std::function<void()> duringWrite; // runs in each write: may block it, as hidraw does

    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendor, std::uint16_t product) override {
        std::vector<HidDeviceEntry> out;
        for (const auto& d : devices) {
            if (d.vendor == vendor && d.product == product) {
                out.push_back(d);
            }
        }
        return out;
    }
    Handle Open(const std::string&, std::string&) override { return &handle; }
    void Close(Handle) override { closed = true; }
    int Write(Handle, const std::uint8_t* data, std::size_t length, std::string& error) override {
        if (duringWrite) {
            duringWrite();
        }
        written.emplace_back(data, data + length);
        error = "device disconnected";
        return writeResult;
    }
    int Read(Handle, std::uint8_t* data, std::size_t length, int) override {
        if (readResults.empty()) {
            return 0;
        }
        const int result = readResults.front();
        readResults.pop_front();
        if (result > 0) {
            const auto bytes = inputReports.front();
            inputReports.pop_front();
            std::copy_n(bytes.begin(), std::min(bytes.size(), length), data);
        }
        return result;
    }
    std::string Error(Handle) override { return "device disconnected"; }
};

using namespace std::chrono_literals;

TEST(HidLinkTest, SendsTheReportIdFirstAndAllSixtyFourBytes) {
    auto hid = std::make_shared<FakeHid>();
    {
        // The inner block ends the link's life before the check on closed below.
        HidLink link(hid, &hid->handle);
        auto report = proto::EncodeCommand({proto::kBeginRead, 332, 0, 0});
        EXPECT_EQ(link.Send(report, 100ms), LinkResult::Ok);
        ASSERT_EQ(hid->written.size(), 1u);
        EXPECT_EQ(hid->written[0].size(), 64u);
        EXPECT_EQ(hid->written[0][0], proto::kCommandReport);
        EXPECT_EQ(hid->written[0][1], proto::kBeginRead);
    }
    EXPECT_TRUE(hid->closed); // the link owns the handle
}

TEST(HidLinkTest, MapsHidapiReturnValuesToLinkResults) {
    struct Case {
        const char* what;
        int writeResult;
        LinkResult expected;
    };
    // A failed write means that the device is gone, but a write of 10 bytes instead of 64 is an
    // error on a link that is still there.
    for (const Case& c : {Case{"error", -1, LinkResult::Gone}, Case{"short write", 10, LinkResult::Error},
                          Case{"whole report", 64, LinkResult::Ok}}) {
        auto hid = std::make_shared<FakeHid>();
        hid->writeResult = c.writeResult;
        HidLink link(hid, &hid->handle);
        EXPECT_EQ(link.Send(proto::Report{}, 100ms), c.expected) << c.what;
    }

    struct ReadCase {
        const char* what;
        int readResult;
        std::size_t bytes;
        LinkResult expected;
    };
    // Only a count of exactly 64 is a report: 20 and 65 are both errors, 0 is a timeout and -1
    // means gone.
    for (const ReadCase& c :
         {ReadCase{"timeout", 0, 0, LinkResult::Timeout}, ReadCase{"error", -1, 0, LinkResult::Gone},
          ReadCase{"short report", 20, 20, LinkResult::Error}, ReadCase{"long report", 65, 65, LinkResult::Error},
          ReadCase{"report", 64, 64, LinkResult::Ok}}) {
        auto hid = std::make_shared<FakeHid>();
        hid->readResults = {c.readResult};
        std::vector<std::uint8_t> bytes(c.bytes, 0x03);
        // For the timeout and the error this entry is empty and stays in the queue, because Read()
        // takes one only for a positive result.
        hid->inputReports = {bytes};
        HidLink link(hid, &hid->handle);
        proto::Report report{};
        EXPECT_EQ(link.Receive(report, 100ms), c.expected) << c.what;
        if (c.expected == LinkResult::Ok) {
            EXPECT_EQ(report[0], 0x03); // the report ID stays in front, as the read image wants it
        }
        if (c.expected == LinkResult::Gone) {
            EXPECT_NE(link.Error().find("device disconnected"), std::string::npos);
        }
    }
}

// Holds the fake's writes until opened, as a keyboard that does not take reports holds hidraw's;
// for 3 s at most, so that a link that waits for its write cannot hang the test.
class WriteGate {
public:
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 3s, [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A send ends at its time-out while the write is still blocked; sending the same report again
// waits on for that write rather than writing the report twice; a link closed while a write
// blocks returns at once and closes the handle once the write has returned.
TEST(HidLinkTest, ASendEndsAtItsTimeOutWhileTheWriteBlocks) {
    auto hid = std::make_shared<FakeHid>();
    auto gate = std::make_shared<WriteGate>();
    hid->duringWrite = [gate] { gate->Wait(); };
    auto link = std::make_unique<HidLink>(hid, &hid->handle);
    const auto report = proto::EncodeCommand({proto::kBeginRead, 332, 0, 0});

    EXPECT_EQ(link->Send(report, 50ms), LinkResult::Timeout);
    EXPECT_EQ(link->Send(report, 50ms), LinkResult::Timeout);
    gate->Open();
    EXPECT_EQ(link->Send(report, 2s), LinkResult::Ok);
    EXPECT_EQ(hid->written.size(), 1u);

    auto second = std::make_shared<WriteGate>();
    hid->duringWrite = [second] { second->Wait(); };
    EXPECT_EQ(link->Send(report, 50ms), LinkResult::Timeout); // the next report, the same bytes
    link.reset();
    EXPECT_FALSE(hid->closed);
    second->Open();
    for (int i = 0; i < 200 && !hid->closed; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(hid->closed);
    EXPECT_EQ(hid->written.size(), 2u);
}

TEST(HidLinkTest, DrainDiscardsWaitingReportsOnly) {
    auto hid = std::make_shared<FakeHid>();
    // Drain() takes the first two reports and stops at the 0. Had it read on, it would have
    // swallowed the fourth result and the Receive() below would time out.
    hid->readResults = {64, 64, 0, 64};
    hid->inputReports = {std::vector<std::uint8_t>(64, 1), std::vector<std::uint8_t>(64, 2),
                         std::vector<std::uint8_t>(64, 3)};
    HidLink link(hid, &hid->handle);
    link.Drain();
    proto::Report report{};
    ASSERT_EQ(link.Receive(report, 100ms), LinkResult::Ok);
    EXPECT_EQ(report[0], 3); // the stale reports are gone, the one after the pause is not
}

TEST(HidTransportTest, ListsOnlyOurKeyboardsSortedByPath) {
    auto hid = std::make_shared<FakeHid>();
    hid->devices = {{"/dev/hidraw7", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1},
                    {"/dev/hidraw2", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1},
                    {"/dev/hidraw1", 0x046D, 0xC52B, "", "", 0xFF00, 0x01, 1}, // somebody's mouse receiver
                    {"/dev/hidraw3", 0xF055, 0x4B04, "", "", 0xFF00, 0x01, 1}};
    // One vendor and product pair is registered, so hidraw1 falls out by both IDs and hidraw3 by
    // its product ID alone. The two that remain were listed as 7, then 2, and must come back as 2,
    // then 7.
    HidTransport transport({{{0xF055, 0x4B03}, "Tallow"}}, hid);
    const auto found = transport.Enumerate();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].selector, "hid:/dev/hidraw2");
    EXPECT_EQ(found[1].selector, "hid:/dev/hidraw7");
    // The prefix tells the transports apart: "hid:" selectors belong to this one, "emu:" selectors
    // do not.
    EXPECT_TRUE(transport.Handles("hid:/dev/hidraw2"));
    EXPECT_FALSE(transport.Handles("emu:tallow-1"));
}

// A keyboard is a composite device; hidapi lists each top-level collection of each of its
// nodes. Only the programming interface counts, found by its usage, or by its interface
// number where the backend could not read the report descriptor (usage page 0).
TEST(HidTransportTest, ListsOnlyTheProgrammingInterfaceOfEachKeyboard) {
    struct Case {
        const char* what;
        std::vector<HidDeviceEntry> entries;
        std::vector<std::string> selectors;
    };
    // The last three numbers of an entry are usage page, usage and interface number. All entries
    // carry the registered IDs, so these three and the path alone decide what is listed.
    const Case cases[] = {
        {"typing, programming and consumer interfaces",
         {{"/dev/hidraw4", 0xF055, 0x4B03, "", "", 0x0001, 0x06, 0},
          {"/dev/hidraw5", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1},
          {"/dev/hidraw6", 0xF055, 0x4B03, "", "", 0x000C, 0x01, 2}},
         {"hid:/dev/hidraw5"}},
        {"a node with two collections is listed once",
         {{"/dev/hidraw5", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1},
          {"/dev/hidraw5", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1}},
         {"hid:/dev/hidraw5"}},
        {"the vendor page with another usage is not ours",
         {{"/dev/hidraw5", 0xF055, 0x4B03, "", "", 0xFF00, 0x02, 1}},
         {}},
        {"no descriptor: interface 1 is the programming interface",
         {{"/dev/hidraw0", 0xF055, 0x4B03, "", "", 0, 0, 0}, {"/dev/hidraw1", 0xF055, 0x4B03, "", "", 0, 0, 1}},
         {"hid:/dev/hidraw1"}},
        {"no descriptor and no interface number: not listed", {{"/dev/hidraw0", 0xF055, 0x4B03, "", "", 0, 0, -1}}, {}},
        {"a keyboard without a programming interface", {{"/dev/hidraw0", 0xF055, 0x4B03, "", "", 0x0001, 0x06, 0}}, {}},
        {"two keyboards stay two",
         {{"/dev/hidraw1", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1},
          {"/dev/hidraw3", 0xF055, 0x4B03, "", "", 0xFF00, 0x01, 1}},
         {"hid:/dev/hidraw1", "hid:/dev/hidraw3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hid = std::make_shared<FakeHid>();
        hid->devices = c.entries;
        HidTransport transport({{{0xF055, 0x4B03}, "Tallow"}}, hid);
        std::vector<std::string> selectors;
        for (const auto& device : transport.Enumerate()) {
            selectors.push_back(device.selector);
        }
        // Comparing whole lists also catches a node listed twice and a wrong order.
        EXPECT_EQ(selectors, c.selectors);
    }
}

} // namespace
} // namespace kit
