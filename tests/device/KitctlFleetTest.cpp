// kitctl write to several keyboards at once (--all, repeated --device), against kitemu.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace kit {
namespace {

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

// kitctl --model sorrel args...; its output is checked as one text, whichever stream a line went to.
test::ProgramResult Sorrel(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "sorrel"});
    return test::RunKitctl(args);
}

std::string Output(const test::ProgramResult& result) {
    return result.out + result.err;
}

std::string Selector(const test::Kitemu& keyboard) {
    return "emu:sorrel-" + std::to_string(keyboard.Pid());
}

class KitctlFleetTest : public ::testing::Test {
protected:
    // Three keyboards; the second with the faults given.
    void StartThree(const std::vector<std::string>& secondFault) {
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("a.bin")));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("b.bin"), secondFault));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("c.bin")));
        for (const auto& keyboard : keyboards_) {
            ASSERT_TRUE(keyboard->Attached());
        }
    }

    test::PrivateRuntime runtime_;
    std::vector<std::unique_ptr<test::Kitemu>> keyboards_;
};

TEST_F(KitctlFleetTest, AllWritesEveryKeyboardAndReportsEachWithOneFaulty) {
    EXPECT_EQ(Sorrel({"write", "--all", kExample}).exitCode, 3) << "none attached";
    StartThree({"--fault", "bad-store"}); // stores something other than what it received

    const test::ProgramResult all = Sorrel({"write", "--all", kExample});
    EXPECT_EQ(all.exitCode, 1);
    const std::vector<std::string> lines = SortedLines(Output(all));
    ASSERT_EQ(lines.size(), 3u) << Output(all);
    std::vector<std::string> expected{Selector(*keyboards_[0]) + "\tverified", Selector(*keyboards_[2]) + "\tverified"};
    std::sort(expected.begin(), expected.end());
    const auto failed = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(Selector(*keyboards_[1]) + "\tfailed: ", 0) == 0;
    });
    EXPECT_NE(failed, lines.end()) << Output(all);
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << Output(all);
    }
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("a.bin")).empty());
    EXPECT_NE(test::ReadStoredImage(runtime_.File("b.bin")), test::ReadStoredImage(runtime_.File("a.bin")));

    // The fault is used up: now all three verify.
    const test::ProgramResult again = Sorrel({"write", "--all", "--read-back", kExample});
    EXPECT_EQ(again.exitCode, 0) << Output(again);
    EXPECT_EQ(SortedLines(Output(again)).size(), 3u);
}

TEST_F(KitctlFleetTest, RepeatedDeviceWritesThoseNamedAndRefusesAnUnknownOneBeforeWritingAny) {
    StartThree({});
    const std::string first = Selector(*keyboards_[0]);
    const std::string third = Selector(*keyboards_[2]);

    EXPECT_EQ(Sorrel({"write", "--device", first, "--device", "emu:sorrel-1", "--device", third, kExample}).exitCode,
              3);
    EXPECT_TRUE(test::ReadStoredImage(runtime_.File("a.bin")).empty());

    const test::ProgramResult named = Sorrel({"write", "--device", first, "--device", third, kExample});
    EXPECT_EQ(named.exitCode, 0) << Output(named);
    EXPECT_EQ(SortedLines(Output(named)).size(), 2u);
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("a.bin")).empty());
    EXPECT_TRUE(test::ReadStoredImage(runtime_.File("b.bin")).empty());
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("c.bin")).empty());

    EXPECT_EQ(Sorrel({"write", "--all", "--device", first, kExample}).exitCode, 2) << "--all names them all";
    EXPECT_EQ(Sorrel({"write", "--read-back", "--no-verify", kExample}).exitCode, 2);
}

} // namespace
} // namespace kit
