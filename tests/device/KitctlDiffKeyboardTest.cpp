// diff against an attached keyboard: how a shop checks that a till still holds its file.
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

test::ProgramResult Brindle(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "brindle"});
    return test::RunKitctl(args);
}

TEST(KitctlDiffKeyboardTest, ComparesAFileWithWhatTheKeyboardHolds) {
    test::PrivateRuntime runtime;
    EXPECT_EQ(Brindle({"diff", kExample, "@"}).exitCode, 3) << "no keyboard yet";

    test::Kitemu first("brindle", runtime.File("one.bin"));
    ASSERT_TRUE(first.Attached());
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const test::ProgramResult same = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out + same.err, "no differences\n");

    // A second, empty keyboard: a bare "@" no longer says which, a selector does.
    test::Kitemu second("brindle", runtime.File("two.bin"));
    ASSERT_TRUE(second.Attached());
    const std::string secondSelector = "@emu:brindle-" + std::to_string(second.Pid());
    const test::ProgramResult which = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(which.exitCode, 2);
    EXPECT_NE(which.err.find("name one as @SELECTOR"), std::string::npos) << which.err;
    const test::ProgramResult differs = Brindle({"diff", kExample, secondSelector});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_NE(differs.out.find("key 1, Layer 1: a + b -> (none)"), std::string::npos) << differs.out;
    EXPECT_EQ(Brindle({"diff", "@emu:brindle-1", kExample}).exitCode, 3);
}

// A read that fails is not a difference: exit 4, not diff's 1 ("they differ"), one line on
// stderr, and with --json a JSON object that says which side failed and how.
TEST(KitctlDiffKeyboardTest, AFailedReadIsItsOwnExitCodeAndAJsonError) {
    test::PrivateRuntime runtime;
    // One fault for each of the four reads below, in order.
    test::Kitemu keyboard(
        "brindle", runtime.File("flash.bin"),
        {"--fault", "fail-read", "--fault", "fail-read", "--fault", "fail-read", "--fault", "fail-read"});
    ASSERT_TRUE(keyboard.Attached());
    for (const std::string& source : {std::string("@"), "@emu:brindle-" + std::to_string(keyboard.Pid())}) {
        SCOPED_TRACE(source);
        const test::ProgramResult text = Brindle({"diff", kExample, source});
        EXPECT_EQ(text.exitCode, 4) << text.err;
        EXPECT_EQ(text.out, "");
        ASSERT_EQ(text.ErrLines().size(), 1u) << text.err;
        EXPECT_EQ(text.err.rfind("kitctl: read failed", 0), 0u) << text.err;

        const test::ProgramResult json = Brindle({"diff", "--json", kExample, source});
        EXPECT_EQ(json.exitCode, 4) << json.err;
        EXPECT_EQ(json.ErrLines().size(), 1u) << json.err;
        EXPECT_EQ(json.out.rfind("{\n  \"schema\": 1,\n  \"model\": \"brindle\",", 0), 0u) << json.out;
        for (const std::string& field :
             {"\"b\": \"" + source + "\"", std::string("\"side\": \"b\""), std::string("\"kind\": \"keyboardRead\""),
              "\"message\": \"" + json.err.substr(8, json.err.size() - 9) + "\"", std::string("\"exitCode\": 4")}) {
            EXPECT_NE(json.out.find(field), std::string::npos) << field << " in " << json.out;
        }
        EXPECT_EQ(json.out.find("\"equal\""), std::string::npos) << json.out;
    }
}

TEST(KitctlProgressTest, NoProgressBarWhenStderrIsNotATerminal) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("brindle", runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0);
    EXPECT_EQ((written.out + written.err).find('%'), std::string::npos) << written.out << written.err;
    const test::ProgramResult read = Brindle({"read", runtime.File("r.dat")});
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out + read.err, "");
}

// On a terminal the bar reaches 100% only for a write the keyboard confirmed: a refused store, a
// lost report or a Commit that gets no answer leaves it where the keyboard's progress stopped.
TEST(KitctlProgressTest, TheBarShowsOneHundredPercentOnlyForAConfirmedWrite) {
    struct Case {
        const char* what;
        std::vector<std::string> fault;
        int exitCode;
    };
    const Case cases[] = {
        {"confirmed", {}, 0},
        {"refused store", {"--fault", "refuse-commit"}, 1},
        {"lost report", {"--fault", "drop@100"}, 1},
        {"no answer to the Commit", {"--fault", "stall@516"}, 1}, // from the last data report on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PrivateRuntime runtime;
        test::Kitemu emulator("brindle", runtime.File("flash.bin"), c.fault);
        ASSERT_TRUE(emulator.Attached());
        const test::ProgramResult written =
            test::RunKitctl({"--model", "brindle", "write", kExample}, {.stderrTerminal = true});
        EXPECT_EQ(written.exitCode, c.exitCode) << written.err;
        EXPECT_NE(written.err.find("] "), std::string::npos) << "no bar drawn: " << written.err;
        EXPECT_EQ(written.err.find("100%") != std::string::npos, c.exitCode == 0) << written.err;
    }
}

} // namespace
} // namespace kit
