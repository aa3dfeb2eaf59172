#pragma once
// The keyboard protocol (docs/protocol.md): 64-byte HID reports, the first byte of each being
// its report ID. Shared by the device library and the keyboard emulator.
#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace kit::proto {

inline constexpr std::size_t kReportSize = 64;  // on the wire, report ID included
inline constexpr std::size_t kPayloadSize = 63; // what follows the report ID
inline constexpr std::size_t kPacketBytes = 64; // one packet of the device image

using Report = std::array<std::uint8_t, kReportSize>;

// The keyboard is a composite USB device: its programming interface is the HID interface with
// this usage page and usage, always USB interface 1 (interface 0 is the typing interface).
inline constexpr std::uint16_t kVendorUsagePage = 0xFF00;
inline constexpr std::uint16_t kVendorUsage = 0x01;
inline constexpr int kVendorInterfaceNumber = 1;

// Report IDs.
inline constexpr std::uint8_t kCommandReport = 0x01;   // host to keyboard
inline constexpr std::uint8_t kWriteDataReport = 0x02; // host to keyboard: 63 image bytes
inline constexpr std::uint8_t kReadDataReport = 0x03;  // keyboard to host: packet bytes 0..62
inline constexpr std::uint8_t kStatusReport = 0x04;    // keyboard to host

// Command opcodes (command report byte 1).
inline constexpr std::uint8_t kBeginWrite = 0x10;
inline constexpr std::uint8_t kCommit = 0x11;
inline constexpr std::uint8_t kBeginRead = 0x20;
// Answered by one status: the CRC-32 and size of the image the store holds now. A keyboard
// that predates it answers "unknown command"; the host then reads the whole image instead.
inline constexpr std::uint8_t kQueryStored = 0x21;
inline constexpr std::uint8_t kAbort = 0x30;
inline constexpr std::uint8_t kWriteData = 0x02; // what a status about a stray data report names

// Status codes (status report byte 2).
enum class Status : std::uint8_t {
    Ok = 0x00,
    UnknownCommand = 0x01,
    WrongSize = 0x02,    // the packet count is not the keyboard's
    NoSession = 0x03,    // data or commit without a write in progress
    WrongLength = 0x04,  // the image did not arrive whole
    BadChecksum = 0x05,  // the image arrived damaged
    CommitFailed = 0x06, // the keyboard could not store the image
    ReadFailed = 0x07,   // the keyboard could not read its stored image
    Busy = 0x08,         // another host is using the keyboard (opcode 0: sent unasked)
    Unverified = 0x09,   // the image was made current, but reading it back from the store failed
};

// Acknowledged writes: a keyboard that acknowledges write data says so in its OK to Begin write,
// whose count field is then the number of data reports per acknowledgement (0: it sends none).
// Each acknowledgement is an OK status for kWriteData whose count is the data reports taken so
// far in this write. The host keeps at most kAckLead intervals of reports ahead of the last one.
inline constexpr std::uint32_t kAckInterval = 16; // what kitemu and the test keyboards announce
inline constexpr std::size_t kAckLead = 4;

// A keyboard that hears no report from the host for this long while a write is in progress
// discards the write. So a host waiting for an acknowledgement gives up the write by then: what
// it would send afterwards is stray data and a Commit of nothing.
inline constexpr std::chrono::seconds kWriteSilence{2};

// Command report fields.
struct Command {
    std::uint8_t opcode = 0;
    std::uint16_t packetCount = 0;
    std::uint32_t byteCount = 0;
    std::uint32_t crc = 0;
};

// Status report fields.
struct StatusReport {
    std::uint8_t opcode = 0;
    Status status = Status::Ok;
    std::uint16_t packetCount = 0; // the keyboard's
    std::uint32_t crc = 0;         // end of read: CRC-32 of the read payloads; commit, query: of the
                                   // image read from the store
    std::uint32_t count = 0;       // end of read: data reports sent; commit, query: image bytes read
                                   // from the store; Begin write: the acknowledgement interval;
                                   // kWriteData: reports taken
};

Report EncodeCommand(const Command& command);
Command DecodeCommand(const Report& report);
Report EncodeStatus(const StatusReport& status);
StatusReport DecodeStatus(const Report& report);

// Number of write data reports that carry an image of packetCount packets.
std::size_t WriteDataReports(int packetCount);

// What a user reads when the keyboard answers with status.
std::string StatusText(Status status);

void PutLe16(std::span<std::uint8_t> at, std::uint16_t value);
void PutLe32(std::span<std::uint8_t> at, std::uint32_t value);
std::uint16_t GetLe16(std::span<const std::uint8_t> at);
std::uint32_t GetLe32(std::span<const std::uint8_t> at);

} // namespace kit::proto
