// A keyboard's stable names: its USB serial number and the port it is plugged into, as hidapi
// and sysfs give them. Each testbed is shaped as the kernel shows full-speed keyboards on a root
// hub, served by umockdev; kitctl runs as its own process in it, as a user runs it.
#include "EmulatedHidraw.h"
#include "HidrawKeyboard.h"
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kit {
namespace {

using test::EmulatedHidraw;
using test::HidInterfaceKind;
using test::HidrawKeyboard;

constexpr Model kModel = Model::Tallow;
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

test::ProgramResult Tallow(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "tallow"});
    return test::RunKitctl(args);
}

struct Plugged {
    std::string serial; // empty: none
    int port = 0;
};

// Keyboards of one model, each a typing and a programming interface, plugged in in this order.
class Bed {
public:
    explicit Bed(const std::vector<Plugged>& keyboards) {
        for (const Plugged& plugged : keyboards) {
            const auto usb = bed_.AddUsbKeyboard(0xF055, 0x4B03, "Tallow keyboard", plugged.serial, plugged.port);
            bed_.AddInterface(usb, 0, HidInterfaceKind::Typing);
            auto& node = bed_.AddInterface(usb, 1, HidInterfaceKind::Programming);
            selectors_.push_back("hid:" + node.Path());
            keyboards_.push_back(std::make_unique<HidrawKeyboard>(node, ProfileFor(kModel).packetCount));
        }
    }

    // The selector and the keyboard plugged in n-th (from 0).
    const std::string& Selector(std::size_t n) const { return selectors_.at(n); }
    HidrawKeyboard& Keyboard(std::size_t n) { return *keyboards_.at(n); }
    bool Blank(std::size_t n) {
        const auto flash = Keyboard(n).Flash();
        return flash == std::vector<std::uint8_t>(flash.size());
    }

private:
    EmulatedHidraw bed_;
    std::vector<std::string> selectors_;
    std::vector<std::unique_ptr<HidrawKeyboard>> keyboards_;
};

nlohmann::json ListedDevices() {
    const auto devices = Tallow({"devices", "--json"});
    EXPECT_EQ(devices.exitCode, 0) << devices.err;
    return nlohmann::json::parse(devices.out)["devices"];
}

class KeyboardIdentityTest : public ::testing::Test {
protected:
    test::PrivateRuntime runtime_; // no emulated keyboard is seen
    test::FolderInEnvironment state_{"XDG_STATE_HOME"};
};

TEST_F(KeyboardIdentityTest, DevicesShowsEachKeyboardsSerialNumberAndPort) {
    Bed bed({{"TILL-0001", 1}, {"", 4}});

    const auto listed = ListedDevices();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["selector"], bed.Selector(0));
    EXPECT_EQ(listed[0]["serial"], "TILL-0001");
    EXPECT_EQ(listed[0]["port"], "1-1");
    EXPECT_EQ(listed[0]["identity"], "serial:TILL-0001");
    // Without a serial number the port is the keyboard's name.
    EXPECT_EQ(listed[1]["serial"], nullptr);
    EXPECT_EQ(listed[1]["port"], "1-4");
    EXPECT_EQ(listed[1]["identity"], "usb:1-4");

    const auto text = Tallow({"devices"});
    EXPECT_NE(text.out.find(bed.Selector(0) + "\tTallow keyboard (USB f055:4b03, serial TILL-0001, port 1-1) at"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("(USB f055:4b03, port 1-4) at"), std::string::npos) << text.out;
}

// Two tills with keyboards of one model: each name reaches its own keyboard and no other.
TEST_F(KeyboardIdentityTest, SerialAndPortSelectTheirKeyboardAmongTwoOfOneModel) {
    struct Case {
        const char* selector;
        std::size_t written; // the keyboard it must reach
    };
    const Case cases[] = {{"serial:TILL-0002", 1}, {"usb:1-1", 0}, {"serial:TILL-0001", 0}, {"usb:1-2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        Bed bed({{"TILL-0001", 1}, {"TILL-0002", 2}});
        const auto written = Tallow({"write", kExample, "--device", c.selector});
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_NE(written.err.find(bed.Selector(c.written)), std::string::npos) << written.err;
        EXPECT_FALSE(bed.Blank(c.written));
        EXPECT_TRUE(bed.Blank(1 - c.written));

        const auto diff = Tallow({"diff", kExample, std::string("@") + c.selector});
        EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
    }
}

// A name two keyboards share, or none has, selects no keyboard: nothing is written.
TEST_F(KeyboardIdentityTest, ANameThatTwoKeyboardsShareOrNoneHasSelectsNone) {
    Bed bed({{"0000000001", 1}, {"0000000001", 2}, {"", 3}});

    const auto shared = Tallow({"write", kExample, "--device", "serial:0000000001"});
    EXPECT_EQ(shared.exitCode, 2);
    EXPECT_NE(shared.err.find("names 2 keyboards (" + bed.Selector(0) + ", " + bed.Selector(1) + ")"),
              std::string::npos)
        << shared.err;
    for (const char* selector : {"serial:0000000002", "usb:1-4", "serial:", "usb:"}) {
        SCOPED_TRACE(selector);
        const auto written = Tallow({"write", kExample, "--device", selector});
        EXPECT_EQ(written.exitCode, 3);
        EXPECT_NE(written.err.find(std::string("no keyboard '") + selector + "' attached"), std::string::npos)
            << written.err;
    }
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(bed.Blank(n)) << n;
    }
    // Their ports still tell them apart.
    EXPECT_EQ(Tallow({"write", kExample, "--device", "usb:1-2"}).exitCode, 0);
    EXPECT_TRUE(bed.Blank(0));
    EXPECT_FALSE(bed.Blank(1));
}

// Plugged into another port the keyboard has another node and port, but its serial number
// still selects it, and what was kept of it is found under the same name.
TEST_F(KeyboardIdentityTest, AKeyboardRepluggedIntoAnotherPortKeepsItsNameAndItsKeptConfigurations) {
    const std::string other = state_.File("other.dat");
    test::WriteBytes(other, test::SavedFileBytes(test::SampleConfig(ProfileFor(kModel)), ProfileFor(kModel), "o.dat"));
    {
        Bed bed({{"TILL-0007", 1}});
        ASSERT_EQ(Tallow({"write", kExample, "--device", "serial:TILL-0007"}).exitCode, 0);
        ASSERT_EQ(Tallow({"write", other, "--device", "serial:TILL-0007"}).exitCode, 0);
    }
    Bed bed({{"", 1}, {"TILL-0007", 3}}); // another keyboard took its port meanwhile
    const auto listed = ListedDevices();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1]["selector"], bed.Selector(1));
    EXPECT_EQ(listed[1]["port"], "1-3");
    EXPECT_EQ(listed[1]["identity"], "serial:TILL-0007");

    const auto kept = Tallow({"restore", "--device", "serial:TILL-0007"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(std::count(kept.out.begin(), kept.out.end(), '\n'), 2) << kept.out;
    const auto restored = Tallow({"restore", "--device", "serial:TILL-0007", "2"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(Tallow({"diff", kExample, "@serial:TILL-0007"}).exitCode, 0);
    EXPECT_TRUE(bed.Blank(0));
}

} // namespace
} // namespace kit
