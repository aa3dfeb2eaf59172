/*
 * Checks, without a keyboard, the checksum, the report layout and slicing, and the parsing of USB
 * IDs and emulator socket names. Each test calls the functions directly with fixed values; the one
 * state they share is the process environment, which the override test changes and then clears.
 */
#include "protocol/Protocol.h"
#include "device/internal/UsbIds.h"
#include "protocol/Crc32.h"
#include "protocol/EmulatorFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kit {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Crc32Test, MatchesTheStandardCheckValues) {
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
    // Computing in pieces gives the same result, as the read side does report by report.
    const auto all = Bytes("The quick brown fox jumps over the lazy dog");
    // The second argument carries the checksum so far: 10 bytes first, then the remaining 33
    // continue from that value.
    const auto first = Crc32(std::span(all).first(10));
    EXPECT_EQ(Crc32(std::span(all).subspan(10), first), 0x414FA339u);
}

TEST(ProtocolTest, StatusFieldsSurviveTheirReportLittleEndian) {
    const proto::StatusReport status{proto::kCommit, proto::Status::BadChecksum, 508, 0xA1B2C3D4u, 32512};
    const auto report = proto::EncodeStatus(status);
    EXPECT_EQ(report[0], proto::kStatusReport);
    EXPECT_EQ(report[3], 0xFC); // 508 = 0x01FC, low byte first
    EXPECT_EQ(report[5], 0xD4);
    const auto back = proto::DecodeStatus(report);
    EXPECT_EQ(back.status, proto::Status::BadChecksum);
    EXPECT_EQ(back.crc, 0xA1B2C3D4u);
    EXPECT_EQ(back.count, 32512u);
}

TEST(ProtocolTest, WriteDataReportsCoverTheImageIn63ByteSlices) {
    // 508 packets of 64 bytes make 32512 bytes; 516 slices hold 32508 of them, so the last 4 need
    // report 517, whose rest is padding.
    EXPECT_EQ(proto::WriteDataReports(508), 517u); // 32512 bytes
    EXPECT_EQ(proto::WriteDataReports(332), 338u); // 21248 bytes
    EXPECT_EQ(proto::WriteDataReports(63), 64u);   // exactly 64 x 63 bytes: no padding report
}

TEST(UsbIdTest, ParsesVendorColonProductInHex) {
    struct Case {
        std::string_view text;
        std::optional<UsbId> expected;
    };
    // Each side takes one to four hex digits in either case, with nothing before or after; a fifth
    // digit would not fit 16 bits.
    const Case cases[] = {
        {"f055:4b03", UsbId{0xF055, 0x4B03}},
        {"1A2B:0001", UsbId{0x1A2B, 0x0001}},
        {"1:2", UsbId{1, 2}},
        {"f055", std::nullopt},
        {"f055:", std::nullopt},
        {":4b03", std::nullopt},
        {"f055:4b03x", std::nullopt},
        {"12345:1", std::nullopt},
        {"-1:2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUsbId(c.text), c.expected) << c.text;
    }
}

TEST(UsbIdTest, EnvironmentOverridesPerModelBeforeTheGeneralOne) {
    // Relies on neither variable being set on entry.
    EXPECT_EQ(UsbIdFor(Model::Quill), DefaultUsbId(Model::Quill));
    ::setenv("KIT_USB_ID", "1111:2222", 1);
    ::setenv("KIT_USB_ID_QUILL", "3333:4444", 1);
    EXPECT_EQ(UsbIdFor(Model::Quill), (UsbId{0x3333, 0x4444}));
    // No variable for Tallow alone is set here, so the general one applies.
    EXPECT_EQ(UsbIdFor(Model::Tallow), (UsbId{0x1111, 0x2222}));
    ::setenv("KIT_USB_ID", "garbage", 1);
    EXPECT_EQ(UsbIdFor(Model::Tallow), DefaultUsbId(Model::Tallow)); // a malformed value is ignored
    ::unsetenv("KIT_USB_ID");
    ::unsetenv("KIT_USB_ID_QUILL");
}

TEST(UsbIdTest, EveryModelHasItsOwnProduct) {
    for (Model a : kAllModels) {
        for (Model b : kAllModels) {
            // The whole ID is compared, so two models may share a vendor as long as their products
            // differ.
            EXPECT_EQ(a == b, DefaultUsbId(a) == DefaultUsbId(b));
        }
    }
}

TEST(EmulatorSocketNameTest, OnlyModelDashPidDotSockIsOurs) {
    const auto parsed = ParseEmulatorSocketName("tallow-4711.sock");
    // Must stop the test on a failed parse, since the next lines dereference the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->modelName, "tallow");
    EXPECT_EQ(parsed->pid, 4711);
    for (const char* name :
         {"tallow.sock", "tallow-.sock", "-12.sock", "tallow-12", "tallow-1x.sock", ".", ".tallow-12.sock"}) {
        EXPECT_FALSE(ParseEmulatorSocketName(name)) << name;
    }
}

} // namespace
} // namespace kit
