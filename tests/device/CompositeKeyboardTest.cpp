// Real keyboards are composite USB devices: a typing interface (through which the card reader's
// swipes pass too), the programming interface our protocol speaks, often a consumer-control
// interface. Each fixture is shaped as the kernel shows such a keyboard (the USB device, its
// interfaces, their HID devices and hidraw nodes) and served by umockdev; kitctl runs as its own
// process in the same testbed, as a user runs it, and the device library watches as a window's
// does. Only the programming interface may ever be listed, opened or written.
#include "EmulatedHidraw.h"
#include "HidrawKeyboard.h"
#include "support/Kitctl.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"

#include "device/internal/HidTransport.h"
#include "ui/device/CTallowInterface.h"
#include "ui/device/DeviceMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

using namespace std::chrono_literals;
using test::EmulatedHidraw;
using test::HidInterfaceKind;
using test::HidrawKeyboard;
using test::RunKitctl;

constexpr Model kModel = Model::Tallow;
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

struct Interface {
    int number;
    HidInterfaceKind kind;
    bool readableDescriptor = true;
};

// Each keyboard's interfaces in the order their nodes appear.
struct Shape {
    const char* name;
    std::vector<std::vector<Interface>> keyboards;
};

constexpr Interface kTyping{0, HidInterfaceKind::Typing};
constexpr Interface kProgramming{1, HidInterfaceKind::Programming};
constexpr Interface kConsumer{2, HidInterfaceKind::ConsumerControl};

std::ostream& operator<<(std::ostream& out, const Shape& shape) {
    return out << shape.name;
}

// A testbed with the keyboards of a shape; a keyboard behind each programming node.
class Bed {
public:
    explicit Bed(const Shape& shape) {
        for (const auto& interfaces : shape.keyboards) {
            const auto usb = bed_.AddUsbKeyboard(0xF055, 0x4B03, "Tallow keyboard");
            for (const Interface& interface : interfaces) {
                auto& node = bed_.AddInterface(usb, interface.number, interface.kind, interface.readableDescriptor);
                if (interface.kind == HidInterfaceKind::Programming) {
                    programming_.push_back(&node);
                    keyboards_.push_back(std::make_unique<HidrawKeyboard>(node, ProfileFor(kModel).packetCount));
                } else {
                    others_.push_back(&node);
                }
            }
        }
    }

    EmulatedHidraw& Testbed() { return bed_; }
    std::vector<std::string> ProgrammingSelectors() const {
        std::vector<std::string> selectors;
        for (const auto* node : programming_) {
            selectors.push_back("hid:" + node->Path());
        }
        std::sort(selectors.begin(), selectors.end());
        return selectors;
    }
    HidrawKeyboard& KeyboardAt(const std::string& selector) {
        for (std::size_t i = 0; i < programming_.size(); ++i) {
            if ("hid:" + programming_[i]->Path() == selector) {
                return *keyboards_[i];
            }
        }
        throw std::runtime_error("no keyboard at " + selector);
    }
    // Reports written to the typing and consumer-control interfaces.
    std::size_t WrittenToOthers() const {
        std::size_t written = 0;
        for (auto* node : others_) {
            written += node->WrittenReports();
        }
        return written;
    }

private:
    EmulatedHidraw bed_;
    std::vector<EmulatedHidraw::Node*> programming_;
    std::vector<EmulatedHidraw::Node*> others_;
    std::vector<std::unique_ptr<HidrawKeyboard>> keyboards_;
};

test::ProgramResult Tallow(std::vector<std::string> args, const test::ProgramOptions& options = {}) {
    args.insert(args.begin(), {"--model", "tallow"});
    return RunKitctl(args, options);
}

// The selectors `kitctl devices` lists, one a line before a tab.
std::vector<std::string> ListedSelectors(const test::ProgramResult& devices) {
    std::vector<std::string> selectors;
    std::istringstream lines(devices.out);
    for (std::string line; std::getline(lines, line);) {
        selectors.push_back(line.substr(0, line.find('\t')));
    }
    return selectors;
}

std::unique_ptr<CTallowInterface> WatchingLibrary() {
    CTallowInterface::Options options;
    options.pollInterval = 50ms;
    options.packetCount = ProfileFor(kModel).packetCount;
    std::vector<HidTransport::Target> targets{{DefaultUsbId(kModel), "Tallow"}};
    return std::make_unique<CTallowInterface>(std::make_unique<HidTransport>(targets, SystemHidApi()), options);
}

class CompositeKeyboardTest : public ::testing::TestWithParam<Shape> {
protected:
    test::PrivateRuntime runtime_; // no emulated keyboard is seen
};

TEST_P(CompositeKeyboardTest, OnlyTheProgrammingInterfacesAreListedWrittenReadAndCompared) {
    Bed bed(GetParam());
    const auto expected = bed.ProgrammingSelectors();

    const auto devices = Tallow({"devices"});
    EXPECT_EQ(devices.exitCode, 0) << devices.err;
    EXPECT_EQ(ListedSelectors(devices), expected) << devices.out;

    for (const std::string& selector : expected) {
        SCOPED_TRACE(selector);
        const auto written = Tallow({"write", kExample, "--device", selector});
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_NE(bed.KeyboardAt(selector).Flash(), std::vector<std::uint8_t>(bed.KeyboardAt(selector).Flash().size()));

        const std::string readBack = runtime_.File("read.dat");
        const auto read = Tallow({"read", readBack, "--device", selector});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        const auto diff = Tallow({"diff", readBack, "@" + selector});
        EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
        const auto diffExample = Tallow({"diff", kExample, "@" + selector});
        EXPECT_EQ(diffExample.exitCode, 0) << diffExample.out << diffExample.err;
    }
    EXPECT_EQ(bed.WrittenToOthers(), 0u);

    // The window goes on-line: the library sees a keyboard it can use.
    test::MessageRecorder window;
    auto library = WatchingLibrary();
    library->Open(&window);
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 1; }, 5s));
    EXPECT_EQ(window.Count(UM_USB_NO_ACCESS), 0);
}

const Shape kShapes[] = {
    {"TypingProgrammingConsumer", {{kTyping, kProgramming, kConsumer}}},
    {"ProgrammingNodeFirst", {{kProgramming, kTyping, kConsumer}}},
    {"ProgrammingNodeLast", {{kTyping, kConsumer, kProgramming}}},
    {"DescriptorsUnreadable", {{{0, HidInterfaceKind::Typing, false}, {1, HidInterfaceKind::Programming, false}}}},
    {"TwoKeyboardsOfOneModel", {{kTyping, kProgramming, kConsumer}, {kProgramming, kTyping}}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, CompositeKeyboardTest, ::testing::ValuesIn(kShapes),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST(CompositeKeyboardHotPlugTest, TheProgrammingNodeThatAppearsAfterTheTypingNodeIsFoundThen) {
    test::PrivateRuntime runtime;
    EmulatedHidraw bed;
    const auto usb = bed.AddUsbKeyboard(0xF055, 0x4B03, "Tallow keyboard");
    bed.AddInterface(usb, 0, HidInterfaceKind::Typing);
    test::MessageRecorder window;
    auto library = WatchingLibrary();
    library->Open(&window);

    EXPECT_EQ(Tallow({"devices"}).exitCode, 3); // the typing interface alone is no keyboard of ours
    EXPECT_EQ(window.Count(UM_USB_ONLINE), 0);

    auto& programming = bed.AddInterface(usb, 1, HidInterfaceKind::Programming);
    HidrawKeyboard keyboard(programming, ProfileFor(kModel).packetCount);
    EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 1; }, 5s));
    const auto devices = Tallow({"devices"});
    EXPECT_EQ(ListedSelectors(devices), std::vector<std::string>{"hid:" + programming.Path()}) << devices.out;
    EXPECT_EQ(Tallow({"write", kExample}).exitCode, 0);
}

// The real user ID, which access() answers for, set to another user for a while: the checks a
// user's program makes, made by this process, which keeps its effective root to run the testbed.
class RealUser {
public:
    explicit RealUser(uid_t user) { active_ = ::geteuid() == 0 && ::setresuid(user, 0, 0) == 0; }
    ~RealUser() {
        if (active_) {
            ::setresuid(0, 0, 0);
        }
    }
    RealUser(const RealUser&) = delete;
    RealUser& operator=(const RealUser&) = delete;

private:
    bool active_ = false;
};

// The node belongs to root with mode 0600, as it does before udev grants the seat access: the
// user learns so from `devices`, from the failed write (with the real reason) and from the
// window, which stays off-line.
TEST(CompositeKeyboardAccessTest, AProgrammingNodeTheUserMayNotOpenIsShownAsSuchAndNeverOnLine) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the node to another owner";
    }
    EmulatedHidraw bed;
    const auto usb = bed.AddUsbKeyboard(0xF055, 0x4B03, "Tallow keyboard");
    bed.AddInterface(usb, 0, HidInterfaceKind::Typing);
    auto& programming = bed.AddInterface(usb, 1, HidInterfaceKind::Programming);
    HidrawKeyboard keyboard(programming, ProfileFor(kModel).packetCount);
    bed.OpenToOthers();
    bed.SetNodeAccess(programming, 0600, 0);
    const test::ProgramOptions asUser{.unprivileged = true};
    // That user may not read the checkout (one cloned under /root): it writes a copy of the
    // example from a folder open to it. kitctl itself is copied so by RunProgram.
    const test::TempFolder shared;
    const std::string example = shared.File("example.dat");
    namespace fs = std::filesystem;
    fs::copy_file(kExample, example);
    fs::permissions(example, fs::perms::others_read, fs::perm_options::add);
    fs::permissions(shared.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);

    const auto devices = Tallow({"devices"}, asUser);
    EXPECT_EQ(devices.exitCode, 0) << devices.err;
    EXPECT_EQ(ListedSelectors(devices), std::vector<std::string>{"hid:" + programming.Path()});
    EXPECT_NE(devices.out.find("[no permission: install the udev rule 70-keyboardkit.rules"), std::string::npos)
        << devices.out;

    const auto written = Tallow({"write", example}, asUser);
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_NE(written.err.find("cannot open " + programming.Path() + ": permission denied"), std::string::npos)
        << written.err;
    EXPECT_EQ(written.err.find("Success"), std::string::npos) << written.err;
    EXPECT_TRUE(keyboard.Commands().empty());

    test::MessageRecorder window;
    {
        RealUser user(test::kUnprivilegedId);
        auto library = WatchingLibrary();
        library->Open(&window);
        EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_NO_ACCESS) == 1; }, 5s));
        EXPECT_EQ(window.Count(UM_USB_ONLINE), 0);

        // Access granted (udev's rule on a replug): on-line without a restart.
        bed.SetNodeAccess(programming, 0666, 0);
        EXPECT_TRUE(window.WaitFor([&] { return window.Count(UM_USB_ONLINE) == 1; }, 5s));
        EXPECT_EQ(window.Count(UM_USB_NO_ACCESS), 1);
    }
}

} // namespace
} // namespace kit
