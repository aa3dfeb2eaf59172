// kitctl write to several keyboards at once (--all, repeated --device), against kitemu.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace kit {
namespace {

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

// Sorting makes the checks independent of the order in which keyboards report. getline yields no
// extra entry for a final newline, so "a\nb\n" gives two lines and the size can serve as the
// number of reports.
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

// The form --device takes and kitctl prints: no leading "@", unlike the operands of diff.
std::string Selector(const test::Kitemu& keyboard) {
    return "emu:sorrel-" + std::to_string(keyboard.Pid());
}

class KitctlFleetTest : public ::testing::Test {
protected:
    // Three keyboards; the second with the faults given.
    void StartThree(const std::vector<std::string>& secondFault) {
        // The tests rely on this order: keyboards_[0] stores to a.bin, keyboards_[1], the one that
        // may be faulty, to b.bin, and keyboards_[2] to c.bin.
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("a.bin")));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("b.bin"), secondFault));
        keyboards_.push_back(std::make_unique<test::Kitemu>("sorrel", runtime_.File("c.bin")));
        for (const auto& keyboard : keyboards_) {
            ASSERT_TRUE(keyboard->Attached());
        }
    }

    // Declared before the keyboards, so it is destroyed after them and outlives the emulators that
    // use its files.
    test::PrivateRuntime runtime_;
    std::vector<std::unique_ptr<test::Kitemu>> keyboards_;
};

TEST_F(KitctlFleetTest, AllWritesEveryKeyboardAndReportsEachWithOneFaulty) {
    EXPECT_EQ(Sorrel({"write", "--all", kExample}).exitCode, 3) << "none attached";
    StartThree({"--fault", "bad-store"}); // stores something other than what it received

    const test::ProgramResult all = Sorrel({"write", "--all", kExample});
    // One failure decides the exit code, although the other two keyboards verify.
    EXPECT_EQ(all.exitCode, 1);
    const std::vector<std::string> lines = SortedLines(Output(all));
    // Exactly one line for each keyboard over both streams, so a summary or progress line would
    // fail here.
    ASSERT_EQ(lines.size(), 3u) << Output(all);
    std::vector<std::string> expected{Selector(*keyboards_[0]) + "\tverified", Selector(*keyboards_[2]) + "\tverified"};
    std::sort(expected.begin(), expected.end());
    // Only the start of the line is fixed, selector, tab and "failed: "; the reason after it is
    // left open.
    const auto failed = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(Selector(*keyboards_[1]) + "\tfailed: ", 0) == 0;
    });
    EXPECT_NE(failed, lines.end()) << Output(all);
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << Output(all);
    }
    // The inequality below would also hold if a.bin were empty and b.bin written, so this first
    // shows that the sound keyboard was stored to.
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("a.bin")).empty());
    EXPECT_NE(test::ReadStoredImage(runtime_.File("b.bin")), test::ReadStoredImage(runtime_.File("a.bin")));

    // The fault is used up: now all three verify.
    const test::ProgramResult again = Sorrel({"write", "--all", "--read-back", kExample});
    EXPECT_EQ(again.exitCode, 0) << Output(again);
    EXPECT_EQ(SortedLines(Output(again)).size(), 3u);
}

// A keyboard named that is not attached (unplugged since the caller listed them) is reported on
// its own line and the others are written; only when none named is attached is nothing written.
TEST_F(KitctlFleetTest, RepeatedDeviceWritesThoseAttachedAndReportsAnAbsentOneAlone) {
    StartThree({});
    const std::string first = Selector(*keyboards_[0]);
    const std::string third = Selector(*keyboards_[2]);

    EXPECT_EQ(Sorrel({"write", "--device", "emu:sorrel-1", "--device", "emu:sorrel-2", kExample}).exitCode, 3);
    EXPECT_TRUE(test::ReadStoredImage(runtime_.File("a.bin")).empty());

    const test::ProgramResult partial =
        Sorrel({"write", "--device", first, "--device", "emu:sorrel-1", "--device", third, kExample});
    EXPECT_EQ(partial.exitCode, 1) << Output(partial);
    EXPECT_EQ(SortedLines(partial.out),
              SortedLines(first + "\tverified\nemu:sorrel-1\tfailed: not attached; nothing was written to it\n" +
                          third + "\tverified\n"))
        << Output(partial);
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("a.bin")).empty());
    EXPECT_TRUE(test::ReadStoredImage(runtime_.File("b.bin")).empty());
    EXPECT_FALSE(test::ReadStoredImage(runtime_.File("c.bin")).empty());

    const test::ProgramResult json =
        Sorrel({"write", "--json", "--device", "emu:sorrel-1", "--device", first, kExample});
    EXPECT_EQ(json.exitCode, 1) << Output(json);
    const auto written = nlohmann::json::parse(json.out);
    ASSERT_EQ(written["keyboards"].size(), 2u) << json.out;
    EXPECT_EQ(written["keyboards"][0], (nlohmann::json{{"selector", "emu:sorrel-1"},
                                                       {"verified", false},
                                                       {"outcome", "failed"},
                                                       {"stored", false},
                                                       {"reason", "not attached; nothing was written to it"}}));
    EXPECT_EQ(written["keyboards"][1]["verified"], true) << json.out;

    EXPECT_EQ(Sorrel({"write", "--all", "--device", first, kExample}).exitCode, 2) << "--all names them all";
    EXPECT_EQ(Sorrel({"write", "--read-back", "--no-verify", kExample}).exitCode, 2);
}

// A read-back that fails after the keyboard stored the image and confirmed its checksum: the
// write is not verified, yet the keyboard holds the configuration, and the JSON says so.
TEST_F(KitctlFleetTest, JsonTellsAStoredImageFromOneNotStoredWhenTheReadBackFails) {
    StartThree({"--fault", "fail-read"});
    const test::ProgramResult result = Sorrel({"write", "--all", "--json", "--read-back", kExample});
    EXPECT_EQ(result.exitCode, 1) << Output(result);
    const auto written = nlohmann::json::parse(result.out);
    ASSERT_EQ(written["keyboards"].size(), 3u) << result.out;
    for (const auto& keyboard : written["keyboards"]) {
        const bool faulty = keyboard["selector"] == Selector(*keyboards_[1]);
        EXPECT_EQ(keyboard["verified"], !faulty) << result.out;
        EXPECT_EQ(keyboard["stored"], true) << result.out;
    }
    EXPECT_EQ(test::ReadStoredImage(runtime_.File("b.bin")), test::ReadStoredImage(runtime_.File("a.bin")));
}

// --all passes over a socket that nobody listens on (removed, with a note on stderr) and writes
// the others: that keyboard had gone before the write, so it is no failure and no outcome.
TEST_F(KitctlFleetTest, AllSkipsASocketNobodyListensOn) {
    StartThree({});
    const std::string dead = runtime_.File("kitemu/sorrel-1.sock");
    const std::string skipped = "kitctl: skipped emu:sorrel-1: the emulated keyboard 'sorrel-1' has ended";

    test::LeaveDeadSocket(dead);
    const test::ProgramResult all = Sorrel({"write", "--all", kExample});
    EXPECT_EQ(all.exitCode, 0) << Output(all);
    std::vector<std::string> expected;
    for (const auto& keyboard : keyboards_) {
        expected.push_back(Selector(*keyboard) + "\tverified");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(all.out), expected) << Output(all);
    EXPECT_EQ(all.err.rfind(skipped, 0), 0u) << all.err;
    EXPECT_EQ(::access(dead.c_str(), F_OK), -1);

    test::LeaveDeadSocket(dead);
    const test::ProgramResult json = Sorrel({"write", "--all", "--json", kExample});
    EXPECT_EQ(json.exitCode, 0) << Output(json);
    const auto written = nlohmann::json::parse(json.out);
    EXPECT_EQ(written["verified"], true);
    EXPECT_EQ(written["keyboards"].size(), 3u) << json.out;
    EXPECT_EQ(json.err.rfind(skipped, 0), 0u) << json.err;
}

// The JSON forms are the whole of stdout, so a script parses it as one document; each keyboard
// carries its own outcome, and the exit code stays the one of the text form.
TEST_F(KitctlFleetTest, JsonListsTheKeyboardsAndEachWriteOutcome) {
    const test::ProgramResult none = Sorrel({"devices", "--json"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(nlohmann::json::parse(none.out)["devices"], nlohmann::json::array()) << none.out;
    const test::ProgramResult noTarget = Sorrel({"write", "--json", kExample});
    EXPECT_EQ(noTarget.exitCode, 3);
    EXPECT_EQ(noTarget.out, "") << "nothing was written, so there is no outcome to report";

    StartThree({"--fault", "bad-store"});
    const test::ProgramResult devices = Sorrel({"devices", "--json"});
    ASSERT_EQ(devices.exitCode, 0) << devices.err;
    const auto listed = nlohmann::json::parse(devices.out);
    EXPECT_EQ(listed["schema"], 1);
    EXPECT_EQ(listed["model"], "sorrel");
    ASSERT_EQ(listed["devices"].size(), 3u) << devices.out;
    for (const auto& device : listed["devices"]) {
        EXPECT_EQ(device["kind"], "emulated");
        EXPECT_EQ(device["mayOpen"], true);
        EXPECT_NE(device["description"].get<std::string>().find("kitemu"), std::string::npos);
    }

    const test::ProgramResult all = Sorrel({"write", "--all", "--json", kExample});
    EXPECT_EQ(all.exitCode, 1);
    const auto written = nlohmann::json::parse(all.out);
    EXPECT_EQ(written["verified"], false);
    EXPECT_EQ(written["readBack"], false);
    ASSERT_EQ(written["keyboards"].size(), 3u) << all.out;
    for (const auto& keyboard : written["keyboards"]) {
        const bool faulty = keyboard["selector"] == Selector(*keyboards_[1]);
        EXPECT_EQ(keyboard["verified"], !faulty) << all.out;
        EXPECT_EQ(keyboard["stored"], !faulty) << all.out; // it stored something else: its checksum differed
        EXPECT_EQ(keyboard["reason"].is_string(), faulty) << all.out;
    }
    EXPECT_NE(all.err.find(Selector(*keyboards_[1]) + ": write failed"), std::string::npos) << all.err;

    // One keyboard named: the same document, with the one outcome.
    const test::ProgramResult one =
        Sorrel({"write", "--json", "--read-back", "--device", Selector(*keyboards_[1]), kExample});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    const auto single = nlohmann::json::parse(one.out);
    EXPECT_EQ(single["verified"], true);
    EXPECT_EQ(single["readBack"], true);
    ASSERT_EQ(single["keyboards"].size(), 1u);
    EXPECT_EQ(single["keyboards"][0]["selector"], Selector(*keyboards_[1]));
    EXPECT_EQ(single["keyboards"][0]["reason"], nullptr);

    const test::ProgramResult unreadable = Sorrel({"write", "--json", "--all", runtime_.File("missing.dat")});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_EQ(unreadable.out, "");
}

} // namespace
} // namespace kit
