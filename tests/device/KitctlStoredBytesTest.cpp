// diff FILE @ and write --if-different against the bytes a keyboard stores: a keyboard that holds
// the file's image answers with its checksum and is not read; one that stored other bytes is never
// called the same, also where its configuration reads the same; a keyboard that does not know the
// question (kitemu --no-query) is read instead.
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace kit {
namespace {

const std::string kExample = std::string(KIT_TEST_DATA_DIR) + "/brindle_example.dat";

test::ProgramResult Brindle(std::vector<std::string> args) {
    args.insert(args.begin(), {"--model", "brindle"});
    return test::RunKitctl(args);
}

// A keyboard that has been written the example, started again with these options.
class StoredBytes {
public:
    explicit StoredBytes(const std::vector<std::string>& options, const std::vector<std::string>& writeFaults = {}) {
        {
            test::Kitemu writer("brindle", state_, writeFaults);
            EXPECT_TRUE(writer.Attached());
            Brindle({"write", kExample}); // fails with a fault such as bad-store, which is the point
        }
        keyboard_ = std::make_unique<test::Kitemu>("brindle", state_, options);
        EXPECT_TRUE(keyboard_->Attached());
    }

private:
    test::PrivateRuntime runtime_;
    std::string state_ = runtime_.File("flash.bin");
    std::unique_ptr<test::Kitemu> keyboard_;
};

// fail-read makes any read of the keyboard fail (exit 4): a case that passes with it was
// answered without one.
TEST(KitctlStoredBytesTest, DiffComparesTheStoredBytesFirstAndReadsOnlyWhenItMust) {
    struct Case {
        const char* what;
        std::vector<std::string> keyboard; // kitemu's options once it holds what the write left
        std::vector<std::string> writeFaults;
        int exitCode;
        std::string text; // diff's standard output
        bool readNeeded;
        bool bytesDiffer;
        bool keyboardTells; // keyboard_crc32 is a number
    };
    const std::string damaged = "the configurations read the same, but the keyboard's stored bytes differ from the "
                                "file's image";
    const Case cases[] = {
        {"holds the file: answered by the checksum, not read",
         {"--fault", "fail-read"},
         {},
         0,
         "no differences\n",
         false,
         false,
         true},
        // The damaged byte is the tag of an empty key layer's packet, which the image reader skips.
        {"stored one byte wrong: read, and the bytes alone differ",
         {},
         {"--fault", "bad-store"},
         1,
         damaged,
         true,
         true,
         true},
        {"does not know the query, holds the file: read",
         {"--no-query"},
         {},
         0,
         "no differences\n",
         true,
         false,
         false},
        {"does not know the query, stored one byte wrong",
         {"--no-query"},
         {"--fault", "bad-store"},
         1,
         damaged,
         true,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredBytes keyboard(c.keyboard, c.writeFaults);
        const test::ProgramResult text = Brindle({"diff", kExample, "@"});
        EXPECT_EQ(text.exitCode, c.exitCode) << text.err;
        EXPECT_EQ(text.out.rfind(c.text, 0), 0u) << text.out;
        const test::ProgramResult json = Brindle({"diff", "--json", "@", kExample});
        ASSERT_EQ(json.exitCode, c.exitCode) << json.err;
        const auto parsed = nlohmann::json::parse(json.out);
        EXPECT_EQ(parsed["equal"], c.exitCode == 0);
        EXPECT_EQ(parsed["differences"], nlohmann::json::array());
        EXPECT_EQ(parsed["read_needed"], c.readNeeded);
        EXPECT_EQ(parsed["bytes_differ"], c.bytesDiffer);
        EXPECT_TRUE(parsed["image_crc32"].is_number_unsigned());
        EXPECT_EQ(parsed["keyboard_crc32"].is_number_unsigned(), c.keyboardTells) << json.out;
        if (c.keyboardTells) {
            EXPECT_EQ(parsed["keyboard_crc32"] == parsed["image_crc32"], !c.bytesDiffer) << json.out;
        }
    }
}

// A keyboard that holds other bytes than the file's is read and compared as before: its
// configuration's differences, no note about the bytes.
TEST(KitctlStoredBytesTest, AKeyboardThatHoldsAnotherConfigurationShowsItsDifferences) {
    test::PrivateRuntime runtime;
    test::Kitemu keyboard("brindle", runtime.File("flash.bin"));
    ASSERT_TRUE(keyboard.Attached());
    const test::ProgramResult differs = Brindle({"diff", kExample, "@"});
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    EXPECT_NE(differs.out.find("key 1, Layer 1: a + b -> (none)"), std::string::npos) << differs.out;
    EXPECT_EQ(differs.out.find("stored bytes"), std::string::npos) << differs.out;
    const auto json = nlohmann::json::parse(Brindle({"diff", "--json", kExample, "@"}).out);
    EXPECT_EQ(json["read_needed"], true);
    EXPECT_EQ(json["bytes_differ"], true);
    EXPECT_FALSE(json["differences"].empty());
}

// refuse-commit makes any write fail: a keyboard skipped as unchanged was not written.
TEST(KitctlStoredBytesTest, WriteIfDifferentSkipsAKeyboardThatHoldsTheImage) {
    struct Case {
        const char* what;
        std::vector<std::string> keyboard;
        std::vector<std::string> writeFaults;
        std::string outcome;
    };
    const Case cases[] = {
        {"holds the file", {"--fault", "refuse-commit"}, {}, "unchanged"},
        {"holds it, does not know the query: read", {"--no-query", "--fault", "refuse-commit"}, {}, "unchanged"},
        {"stored one byte wrong: written again", {}, {"--fault", "bad-store"}, "written"},
        {"stored one byte wrong, does not know the query", {"--no-query"}, {"--fault", "bad-store"}, "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredBytes keyboard(c.keyboard, c.writeFaults);
        const test::ProgramResult json = Brindle({"write", kExample, "--if-different", "--json"});
        ASSERT_EQ(json.exitCode, 0) << json.err;
        const auto parsed = nlohmann::json::parse(json.out);
        ASSERT_EQ(parsed["keyboards"].size(), 1u) << json.out;
        EXPECT_EQ(parsed["keyboards"][0]["outcome"], c.outcome) << json.out;
        EXPECT_EQ(parsed["keyboards"][0]["verified"], true) << json.out;
        // Written or not, the keyboard holds the file now.
        EXPECT_EQ(Brindle({"diff", kExample, "@"}).exitCode, 0);
    }
}

TEST(KitctlStoredBytesTest, WriteIfDifferentNamesUnchangedKeyboardsInItsLines) {
    test::PrivateRuntime runtime;
    test::Kitemu holds("brindle", runtime.File("one.bin"));
    ASSERT_TRUE(holds.Attached());
    ASSERT_EQ(Brindle({"write", kExample}).exitCode, 0);
    test::Kitemu blank("brindle", runtime.File("two.bin"));
    ASSERT_TRUE(blank.Attached());
    const std::string first = "emu:brindle-" + std::to_string(holds.Pid());
    const std::string second = "emu:brindle-" + std::to_string(blank.Pid());

    const test::ProgramResult fleet =
        Brindle({"write", kExample, "--if-different", "--device", first, "--device", second});
    EXPECT_EQ(fleet.exitCode, 0) << fleet.err;
    EXPECT_EQ(fleet.out, first + "\tunchanged\n" + second + "\tverified\n");

    const test::ProgramResult one = Brindle({"write", kExample, "--if-different", "--device", second});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.err.find("(unchanged)"), std::string::npos) << one.err;
}

} // namespace
} // namespace kit
