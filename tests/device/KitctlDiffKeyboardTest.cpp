// diff against an attached keyboard: how a shop checks that a till still holds its file.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

// Puts the model option ahead of the subcommand, so a test passes only what differs: {"diff", a,
// b} runs as --model brindle diff a b.
test::ProgramResult Brindle(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "brindle"});
    return test::RunKitctl(args);
}

TEST(KitctlDiffKeyboardTest, ComparesAFileWithWhatTheKeyboardHolds) {
    test::PrivateRuntime runtime;
    EXPECT_EQ(Brindle({"diff", kExample, "@"}).exitCode, 3) << "no keyboard yet";

    test::Kitemu first("brindle", runtime.File("one.bin"));
    ASSERT_TRUE(first.Attached());
    // No device is named, which works while one keyboard is attached; the comparison below needs
    // its flash to hold this file.
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const test::ProgramResult same = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    // Both streams are joined, so a stray line on either one fails the test.
    EXPECT_EQ(same.out + same.err, "no differences\n");

    // A second, empty keyboard: a bare "@" no longer says which, a selector does.
    test::Kitemu second("brindle", runtime.File("two.bin"));
    ASSERT_TRUE(second.Attached());
    // The emulator's process ID tells two keyboards of one model apart, and the leading "@" marks
    // the operand as a keyboard, not a file.
    const std::string secondSelector = "@emu:brindle-" + std::to_string(second.Pid());
    const test::ProgramResult which = Brindle({"diff", kExample, "@"});
    // An ambiguous "@" exits with 2, unlike the 3 for a keyboard that is not attached.
    EXPECT_EQ(which.exitCode, 2);
    EXPECT_NE(which.err.find("name one as @SELECTOR"), std::string::npos) << which.err;
    const test::ProgramResult differs = Brindle({"diff", kExample, secondSelector});
    EXPECT_EQ(differs.exitCode, 1);
    // The file is the first operand, so its value stands left of the arrow and the empty
    // keyboard's right of it.
    EXPECT_NE(differs.out.find("key 1, Layer 1: a + b -> (none)"), std::string::npos) << differs.out;
    // Process 1 is neither emulator, so the selector matches nothing; here the keyboard is the
    // first operand.
    EXPECT_EQ(Brindle({"diff", "@emu:brindle-1", kExample}).exitCode, 3);
}

// A keyboard stores a track that is switched off without its Enter setting: a file that has the
// tick differs from the keyboard it was written to only in what writing again cannot change, so
// diff finds them the same and says why in a note, either way round and with --json.
TEST(KitctlDiffKeyboardTest, TheEnterTickOfATrackThatIsOffIsANoteNotADifference) {
    test::PrivateRuntime runtime;
    test::Kitemu keyboard("brindle", runtime.File("flash.bin"));
    ASSERT_TRUE(keyboard.Attached());
    std::string text = test::ReadBytes(kExample);
    const std::string off = "\r\n<1 0 0 0 ";
    ASSERT_NE(text.find(off), std::string::npos);
    const std::string file = runtime.File("off-with-enter.dat");
    test::WriteBytes(file, text.replace(text.find(off), off.size(), "\r\n<1 0 1 0 "));
    ASSERT_EQ(Brindle({"write", file}).exitCode, 0);

    const std::string note = "note: card track 2, Enter: on in the file, off in the keyboard (a track that is "
                             "switched off is stored in the keyboard without its Enter setting)\n";
    const test::ProgramResult same = Brindle({"diff", file, "@"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, note + "no differences\n");
    const test::ProgramResult reversed = Brindle({"diff", "@", file});
    EXPECT_EQ(reversed.exitCode, 0) << reversed.err;
    EXPECT_EQ(reversed.out, note + "no differences\n");
    const test::ProgramResult json = Brindle({"diff", "--json", file, "@"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find(
                  "\"equal\": true,\n  \"differences\": [],\n  \"notes\": [\n    {\n      \"section\": "
                  "\"card\",\n      \"place\": \"card track 2, Enter\",\n      \"field\": \"enter\",\n"
                  "      \"track\": 2,\n      \"a\": \"on\",\n      \"b\": \"off\",\n      \"note\": \"a "
                  "track that is switched off is stored in the keyboard without its Enter setting\"\n    }\n  ],\n"),
              std::string::npos)
        << json.out;

    // With the track on in the file, writing again changes both: two differences.
    const std::string on = runtime.File("on-with-enter.dat");
    test::WriteBytes(on, text.replace(text.find("\r\n<1 0 1 0 "), off.size(), "\r\n<1 1 1 0 "));
    const test::ProgramResult differs = Brindle({"diff", on, "@"});
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    EXPECT_EQ(differs.out, "card track 2, enabled: on -> off\ncard track 2, Enter: on -> off\n2 differences\n");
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
    // Two sources, each read once for text and once for JSON, use up the four faults; another run
    // in this loop needs another fault.
    for (const std::string& source : {std::string("@"), "@emu:brindle-" + std::to_string(keyboard.Pid())}) {
        SCOPED_TRACE(source);
        const test::ProgramResult text = Brindle({"diff", kExample, source});
        EXPECT_EQ(text.exitCode, 4) << text.err;
        EXPECT_EQ(text.out, "");
        ASSERT_EQ(text.ErrLines().size(), 1u) << text.err;
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(text.err.rfind("kitctl: read failed", 0), 0u) << text.err;

        const test::ProgramResult json = Brindle({"diff", "--json", kExample, source});
        EXPECT_EQ(json.exitCode, 4) << json.err;
        EXPECT_EQ(json.ErrLines().size(), 1u) << json.err;
        EXPECT_EQ(json.out.rfind("{\n  \"schema\": 1,\n  \"model\": \"brindle\",", 0), 0u) << json.out;
        // The JSON message must equal the stderr line without "kitctl: " (8 characters) and the
        // final newline. For a line of 30 characters, substr(8, 21) takes characters 8 to 28.
        for (const std::string& field :
             {"\"b\": \"" + source + "\"", std::string("\"side\": \"b\""), std::string("\"kind\": \"keyboardRead\""),
              "\"message\": \"" + json.err.substr(8, json.err.size() - 9) + "\"", std::string("\"exitCode\": 4")}) {
            EXPECT_NE(json.out.find(field), std::string::npos) << field << " in " << json.out;
        }
        // A failed read has no verdict, so the key must be absent, not false.
        EXPECT_EQ(json.out.find("\"equal\""), std::string::npos) << json.out;
    }
}

TEST(KitctlProgressTest, NoProgressBarWhenStderrIsNotATerminal) {
    test::PrivateRuntime runtime;
    test::Kitemu emulator("brindle", runtime.File("flash.bin"));
    ASSERT_TRUE(emulator.Attached());
    const test::ProgramResult written = Brindle({"write", kExample});
    ASSERT_EQ(written.exitCode, 0);
    // Any percent sign on either stream counts as a trace of the bar.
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
