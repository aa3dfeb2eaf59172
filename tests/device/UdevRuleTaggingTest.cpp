// The package's udev rule, applied by udev itself (`udevadm test`) to composite keyboards
// emulated by umockdev: the seat gets the programming interface of each model's keyboard, never
// its typing interface (through which the card reader's swipes pass) nor its consumer-control
// interface. udevadm runs in a mount namespace of its own where it sees only our rule and its
// database goes to a scratch /run (udevadm-test-alone), so that the machine's udev is not touched.
#include "EmulatedHidraw.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include "device/internal/UsbIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kit {
namespace {

using test::EmulatedHidraw;
using test::HidInterfaceKind;

class UdevRuleTaggingTest : public ::testing::TestWithParam<Model> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "udevadm test in a private mount namespace needs root";
        }
        std::filesystem::create_directory(rules_.File("empty"));
        std::filesystem::create_directory(rules_.File("rules.d"));
        std::filesystem::copy_file(KIT_UDEV_RULE_PATH, rules_.File("rules.d/70-keyboardkit.rules"));
    }

    // The properties udev gives the node, as `udevadm test` prints them. unshare leaves the
    // mounts' propagation to the script: it cannot change the root's in a chroot.
    test::ProgramResult ApplyRules(const std::string& node) {
        return test::RunProgram("unshare",
                                {"--mount", "--propagation", "unchanged", "sh", KIT_UDEVADM_TEST_ALONE,
                                 rules_.File("rules.d/70-keyboardkit.rules"), rules_.File("empty"),
                                 node.substr(node.rfind('/') + 1)},
                                {.timeoutSeconds = 60});
    }

    test::TempFolder rules_;
};

bool Tagged(const test::ProgramResult& udev) {
    return udev.out.find("\nTAGS=") != std::string::npos &&
           udev.out.find(":uaccess:", udev.out.find("\nTAGS=")) != std::string::npos;
}

TEST_P(UdevRuleTaggingTest, OnlyTheProgrammingInterfaceIsGivenToTheSeat) {
    const UsbId id = DefaultUsbId(GetParam());
    EmulatedHidraw bed;
    const auto keyboard = bed.AddUsbKeyboard(id.vendor, id.product, "keyboard");
    const auto& typing = bed.AddInterface(keyboard, 0, HidInterfaceKind::Typing);
    const auto& programming = bed.AddInterface(keyboard, 1, HidInterfaceKind::Programming);
    const auto& consumer = bed.AddInterface(keyboard, 2, HidInterfaceKind::ConsumerControl);
    // Another vendor's composite device on the same interface numbers.
    const auto stranger = bed.AddUsbKeyboard(0x1234, id.product, "keyboard");
    const auto& strangerInterface = bed.AddInterface(stranger, 1, HidInterfaceKind::Programming);

    const auto programmingNode = ApplyRules(programming.Path());
    ASSERT_EQ(programmingNode.exitCode, 0) << programmingNode.err;
    EXPECT_TRUE(Tagged(programmingNode)) << programmingNode.out;
    for (const auto* node : {&typing, &consumer, &strangerInterface}) {
        const auto udev = ApplyRules(node->Path());
        ASSERT_EQ(udev.exitCode, 0) << udev.err;
        EXPECT_FALSE(Tagged(udev)) << node->Path() << "\n" << udev.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, UdevRuleTaggingTest, ::testing::ValuesIn(kAllModels),
                         [](const auto& model) { return std::string(ProfileFor(model.param).modelName); });

} // namespace
} // namespace kit
