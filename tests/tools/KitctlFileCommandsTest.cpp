// convert, pack, unpack and check on real files, for every model.
#include "support/FileBytes.h"
#include "support/Kitctl.h"
#include "support/SampleConfig.h"
#include "support/TempFolder.h"

#include "file/ConfigText.h"
#include "file/DeviceImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace kit::test {
namespace {

// Runs convert, pack, unpack and check on files in a temporary folder and compares what they write
// with what the library's own functions, such as SavedFileBytes and PackDeviceImage, produce for
// the same configuration. The parameterized tests run once for each model: WriteSample puts the
// input in place, and Run puts the model in front of the command. Configuration files are compared
// without their date line, which depends on the time of writing. The tests after them use
// handwritten input to pin down what check reports and what becomes of a disabled track.
struct ModelCase {
    // Serves both as the value of --model and as the ending of the test's name.
    const char* name;
    Model model;
    // Written out in the table and not taken from the library, so that a wrong size there cannot
    // confirm itself.
    std::size_t imageBytes;
};

class KitctlFileCommands : public testing::TestWithParam<ModelCase> {
protected:
    const ModelProfile& Profile() const { return ProfileFor(GetParam().model); }

    // The sample configuration saved as in.dat; returns its path.
    std::string WriteSample() const {
        // The name also goes into the file's heading, and it differs from the output names used
        // below.
        std::string in = folder_.File("in.dat");
        WriteBytes(in, SavedFileBytes(SampleConfig(Profile()), Profile(), "in.dat"));
        return in;
    }

    // Prepends --model and its value, so the tests list only the command and its arguments.
    ProgramResult Run(const std::vector<std::string>& commandArgs) const {
        std::vector<std::string> args{"--model", GetParam().name};
        args.insert(args.end(), commandArgs.begin(), commandArgs.end());
        return RunKitctl(args);
    }

    TempFolder folder_;
};

// The expected bytes carry the name converted.dat while the input says in.dat, so merely copying
// the input would fail.
TEST_P(KitctlFileCommands, ConvertWritesWhatSaveWritesUnderTheOutputName) {
    const std::string out = folder_.File("converted.dat");
    const ProgramResult result = Run({"convert", WriteSample(), out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::string written = ReadBytes(out);
    EXPECT_EQ(WithoutDateLine(written),
              WithoutDateLine(SavedFileBytes(SampleConfig(Profile()), Profile(), "converted.dat")));
    EXPECT_NE(written.find("* @file\t\t\t\tconverted.dat\r\n"), std::string::npos);
    // The time fields may be padded with a space or a zero, so both " 9: 5: 7" and "09:05:07"
    // match; month and day need two digits.
    EXPECT_TRUE(std::regex_search(
        written, std::regex("\r\n\\* @date\t\t\t\t[0-9]{4}-[0-9]{2}-[0-9]{2} [ 0-9]{2}:[ 0-9]{2}:[ 0-9]{2}\r\n")));
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\0');
    // The first NUL is also the last byte, so the file holds exactly one, at its end.
    EXPECT_EQ(written.find('\0'), written.size() - 1);
}

TEST_P(KitctlFileCommands, PackWritesTheWriteImageOfTheModel) {
    const std::string out = folder_.File("image.bin");
    const ProgramResult result = Run({"pack", WriteSample(), out});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::string image = ReadBytes(out);
    EXPECT_EQ(image.size(), GetParam().imageBytes);
    const DeviceImage expected = PackDeviceImage(SampleConfig(Profile()), Profile());
    // Built from iterators because an image contains zero bytes, at which a conversion from a C
    // string would stop.
    EXPECT_EQ(image, std::string(expected.begin(), expected.end()));
}

// Goes from file to image and back. The result is compared with a fresh save of the sample and not
// with in.dat, whose heading has another name.
TEST_P(KitctlFileCommands, UnpackOfPackGivesBackTheConfiguration) {
    const std::string image = folder_.File("image.bin");
    ASSERT_EQ(Run({"pack", WriteSample(), image}).exitCode, 0);
    const std::string out = folder_.File("back.dat");
    const ProgramResult result = Run({"unpack", image, out});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    EXPECT_EQ(WithoutDateLine(ReadBytes(out)),
              WithoutDateLine(SavedFileBytes(SampleConfig(Profile()), Profile(), "back.dat")));
}

TEST_P(KitctlFileCommands, UnpackTakesTheImageAsTheKeyboardReturnsIt) {
    const DeviceImage writeImage = PackDeviceImage(SampleConfig(Profile()), Profile());
    // The image is tried with two different report ids, and unpack must give the same
    // configuration for both.
    for (const std::uint8_t reportId : {std::uint8_t{0x00}, std::uint8_t{0xF0}}) {
        SCOPED_TRACE(reportId);
        const DeviceImage readImage = ReadImageFromWriteImage(writeImage, reportId);
        const std::string image = folder_.File("read.bin");
        WriteBytes(image, std::string(readImage.begin(), readImage.end()));
        const std::string out = folder_.File("read.dat");
        const ProgramResult result = Run({"unpack", image, out});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(WithoutDateLine(ReadBytes(out)),
                  WithoutDateLine(SavedFileBytes(SampleConfig(Profile()), Profile(), "read.dat")));
    }
}

// An image of the right size with nothing but zeros is valid input, not an error: it unpacks to
// KeyConfig::StartUp with the model's own record and layer counts.
TEST_P(KitctlFileCommands, UnpackOfAnEmptyImageGivesTheStartUpConfiguration) {
    const std::string image = folder_.File("zeros.bin");
    WriteBytes(image, std::string(GetParam().imageBytes, '\0'));
    const std::string out = folder_.File("zeros.dat");
    ASSERT_EQ(Run({"unpack", image, out}).exitCode, 0);
    const KeyConfig startUp = KeyConfig::StartUp(Profile().recordCount, Profile().layerCount);
    EXPECT_EQ(WithoutDateLine(ReadBytes(out)), WithoutDateLine(SavedFileBytes(startUp, Profile(), "zeros.dat")));
}

// Compares the whole of stdout, so any finding about a file that kitctl's own writer made fails
// the test.
TEST_P(KitctlFileCommands, CheckAcceptsAFileTheWriterMade) {
    const std::string in = WriteSample();
    const ProgramResult result = Run({"check", in});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out, in + ": no problems found\n");
    EXPECT_EQ(result.err, "");
}

// The last argument names each instance after its model, such as brindle, where GoogleTest would
// otherwise use the index. These names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Models, KitctlFileCommands,
                         testing::Values(ModelCase{"brindle", Model::Brindle, 32512},
                                         ModelCase{"sorrel", Model::Sorrel, 32512},
                                         ModelCase{"tallow", Model::Tallow, 32512},
                                         ModelCase{"quill", Model::Quill, 21248}),
                         [](const testing::TestParamInfo<ModelCase>& param) { return std::string(param.param.name); });

TEST(KitctlCheck, ListsEverySkippedRecordWithItsPositionAndFails) {
    const TempFolder folder;
    const std::string in = folder.File("odd.dat");
    WriteBytes(in, std::string("<1 1 43 >\r\n"
                               "<99 1 5 >\r\n"  // no key 99
                               "  <3 9 4 >\r\n" // no layer 9
                               "<255 >\r\n<0 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >\r\n<255 >\r\n"
                               "<1 0 0 0 >\r\n<255 >\r\n") +
                       '\0');
    const ProgramResult result = RunKitctl({"--model", "tallow", "check", in});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find(in + ":2:1: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(in + ":3:3: "), std::string::npos) << result.out;
    // The first record is valid and must not be reported.
    EXPECT_EQ(result.out.find(":1:1: "), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

// What is no configuration at all (written, it would turn every key off) is said as such, last;
// a file of one record, or only of records that are skipped, is not.
TEST(KitctlCheck, SaysWhenAFileIsNoConfigurationAtAll) {
    const TempFolder folder;
    // "<1 1 4 >" as UTF-16 with its byte order mark; the array's own NUL is not part of it.
    static const char kUtf16[] = "\xff\xfe<\0"
                                 "1\0 \0"
                                 "1\0 \0"
                                 "4\0 \0>\0";
    const struct {
        const char* name;
        std::string bytes;
        // Whether check should take the bytes for a configuration. One record is enough, even one
        // that is skipped because the model lacks its key.
        bool configuration;
    } cases[] = {
        {"empty", "", false},
        {"error page", "<html><body><h1>404 Not Found</h1></body></html>\n", false},
        {"UTF-16", std::string(kUtf16, sizeof kUtf16 - 1), false},
        {"headings only", "<ID Layer Value >\n", false},
        {"one key record", "<1 1 4 >\n", true},
        {"a key the model lacks", "<99 1 5 >\n", true},
    };
    for (const auto& c : cases) {
        const std::string in = folder.File("in.dat");
        WriteBytes(in, c.bytes);
        const ProgramResult result = RunKitctl({"--model", "tallow", "check", in});
        const std::string verdict = in + ": not a configuration file: it holds no record\n";
        // Tests whether the output ends with the verdict, since other findings may come before it.
        // The length is compared first because the unsigned subtraction would wrap round on a
        // shorter output.
        const bool said = result.out.size() >= verdict.size() &&
                          result.out.compare(result.out.size() - verdict.size(), verdict.size(), verdict) == 0;
        EXPECT_EQ(said, !c.configuration) << c.name << ":\n" << result.out;
        if (!c.configuration) {
            EXPECT_EQ(result.exitCode, 1) << c.name;
        }
    }
}

// Track 2 switched off with its Enter ticked: convert keeps the tick, check finds the result
// clean and converting it again changes nothing; pack gives the track mode 0 with its prefix and
// suffix; unpack, what a keyboard gives back, has the track off without Enter.
TEST(KitctlDisabledTrack, FilesKeepItsEnterTheImageDoesNot) {
    const TempFolder folder;
    // The second value, 0, is the track's mode and the third, 1, its Enter. The line breaks at
    // both ends make a search match the whole line only.
    const std::string track2 = "\r\n<1 0 1 0 0 0 0 0 0 0 0 0 0 31 0 0 0 0 0 0 0 0 0 >\r\n";
    const std::string in = folder.File("in.dat");
    WriteBytes(in, "<255 >" + track2 + "<255 >\r\n<1 1 1 0 >\r\n<255 >\r\n");
    // Takes the arguments by value, so the model is inserted into a copy.
    const auto brindle = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"--model", "brindle"});
        return RunKitctl(args);
    };

    // The second output gets a folder of its own so that both files can be called out.dat: the
    // name is part of the heading, and different names would make the comparison below fail.
    std::filesystem::create_directory(folder.File("again"));
    const std::string converted = folder.File("out.dat");
    const std::string again = folder.File("again/out.dat");
    ASSERT_EQ(brindle({"convert", in, converted}).exitCode, 0);
    EXPECT_NE(ReadBytes(converted).find(track2), std::string::npos);
    const ProgramResult check = brindle({"check", converted});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    ASSERT_EQ(brindle({"convert", converted, again}).exitCode, 0);
    EXPECT_EQ(WithoutDateLine(ReadBytes(again)), WithoutDateLine(ReadBytes(converted)));

    const std::string image = folder.File("image.bin");
    ASSERT_EQ(brindle({"pack", converted, image}).exitCode, 0);
    // Block 505 of 64 bytes begins at byte 32320 of 32512. The expected block adds up to 4 + 10 +
    // 2 + 48 = 64 bytes; the 31 of the text record appears as 0x1f. The explicit length 4 keeps
    // the zeros that would otherwise end the literal.
    EXPECT_EQ(ReadBytes(image).substr(505 * 64, 64),
              std::string("\xf9\x02\x00\x00", 4) + std::string(10, '\0') + "\x01\x1f" + std::string(48, '\0'));

    const std::string back = folder.File("back.dat");
    ASSERT_EQ(brindle({"unpack", image, back}).exitCode, 0);
    // The same record as track2, but with 0 as its third value: the image did not carry the Enter.
    EXPECT_NE(ReadBytes(back).find("\r\n<1 0 0 0 0 0 0 0 0 0 0 0 0 31 0 0 0 0 0 0 0 0 0 >\r\n"), std::string::npos);
}

} // namespace
} // namespace kit::test
