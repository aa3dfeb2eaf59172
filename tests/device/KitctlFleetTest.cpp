// kitctl write to several keyboards at once (--all, repeated --device), against kitemu.
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace kit {
namespace {

const std::string kKitctl = std::string(KITCTL_PATH) + " --model sorrel ";
const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Selector(const test::Kitemu& keyboard) {
    return "emu:sorrel-" + std::to_string(keyboard.pid());
}

class KitctlFleetTest : public ::testing::Test {
protected:
    // Three keyboards; the second with the faults given.
    void StartThree(const std::vector<std::string>& secondFault) {
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.file("a.bin")));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.file("b.bin"), secondFault));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.file("c.bin")));
        for (const auto& keyboard : keyboards_) {
            ASSERT_TRUE(keyboard->attached());
        }
    }

    test::PrivateRuntime runtime_;
    std::vector<std::unique_ptr<test::Kitemu>> keyboards_;
    const std::string out_ = runtime_.file("out.txt");
};

TEST_F(KitctlFleetTest, AllWritesEveryKeyboardAndReportsEachWithOneFaulty) {
    EXPECT_EQ(test::RunCommand(kKitctl + "write --all " + kExample, out_), 3) << "none attached";
    StartThree({"--fault", "bad-store"}); // stores something other than what it received

    EXPECT_EQ(test::RunCommand(kKitctl + "write --all " + kExample, out_), 1);
    const std::vector<std::string> lines = SortedLines(test::ReadText(out_));
    ASSERT_EQ(lines.size(), 3u) << test::ReadText(out_);
    std::vector<std::string> expected{Selector(*keyboards_[0]) + "\tverified", Selector(*keyboards_[2]) + "\tverified"};
    std::sort(expected.begin(), expected.end());
    const auto failed = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(Selector(*keyboards_[1]) + "\tfailed: ", 0) == 0;
    });
    EXPECT_NE(failed, lines.end()) << test::ReadText(out_);
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << test::ReadText(out_);
    }
    EXPECT_FALSE(test::ReadFile(runtime_.file("a.bin")).empty());
    EXPECT_NE(test::ReadFile(runtime_.file("b.bin")), test::ReadFile(runtime_.file("a.bin")));

    // The fault is used up: now all three verify.
    EXPECT_EQ(test::RunCommand(kKitctl + "write --all --read-back " + kExample, out_), 0) << test::ReadText(out_);
    EXPECT_EQ(SortedLines(test::ReadText(out_)).size(), 3u);
}

TEST_F(KitctlFleetTest, RepeatedDeviceWritesThoseNamedAndRefusesAnUnknownOneBeforeWritingAny) {
    StartThree({});
    const std::string first = " --device " + Selector(*keyboards_[0]);
    const std::string third = " --device " + Selector(*keyboards_[2]);

    EXPECT_EQ(test::RunCommand(kKitctl + "write" + first + " --device emu:sorrel-1" + third + " " + kExample, out_), 3);
    EXPECT_TRUE(test::ReadFile(runtime_.file("a.bin")).empty());

    EXPECT_EQ(test::RunCommand(kKitctl + "write" + first + third + " " + kExample, out_), 0) << test::ReadText(out_);
    EXPECT_EQ(SortedLines(test::ReadText(out_)).size(), 2u);
    EXPECT_FALSE(test::ReadFile(runtime_.file("a.bin")).empty());
    EXPECT_TRUE(test::ReadFile(runtime_.file("b.bin")).empty());
    EXPECT_FALSE(test::ReadFile(runtime_.file("c.bin")).empty());

    EXPECT_EQ(test::RunCommand(kKitctl + "write --all" + first + " " + kExample, out_), 2) << "--all names them all";
    EXPECT_EQ(test::RunCommand(kKitctl + "write --read-back --no-verify " + kExample, out_), 2);
}

} // namespace
} // namespace kit
