/*
 * Converts commands and statuses to and from fixed-size reports, and turns status codes into text
 * for the user. Multi-byte fields go through the Le helpers, which fix the byte order as
 * little-endian whatever the host's. Each decoder must read the offsets its encoder writes, so a
 * layout change has to touch both. The decoders do not look at the report ID in byte 0: the caller
 * must have chosen the right one by it.
 */
#include "protocol/Protocol.h"

namespace kit::proto {

// The span must hold at least two bytes, as indexing is unchecked. 0x1234 is stored as 34 12.
void PutLe16(std::span<std::uint8_t> at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFFu);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::span<std::uint8_t> at, std::uint32_t value) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (std::size_t i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
    }
}

std::uint16_t GetLe16(std::span<const std::uint8_t> at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t GetLe32(std::span<const std::uint8_t> at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Widened before the shift; a byte promoted to int could be shifted into the sign bit at i
        // = 3.
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    }
    return value;
}

Report EncodeCommand(const Command& command) {
    // Zeroed first, so bytes 12 to 63, which carry no field, go out as 0.
    Report report{};
    report[0] = kCommandReport;
    report[1] = command.opcode;
    PutLe16(std::span(report).subspan(2), command.packetCount);
    PutLe32(std::span(report).subspan(4), command.byteCount);
    PutLe32(std::span(report).subspan(8), command.crc);
    return report;
}

Command DecodeCommand(const Report& report) {
    Command command;
    command.opcode = report[1];
    command.packetCount = GetLe16(std::span(report).subspan(2));
    command.byteCount = GetLe32(std::span(report).subspan(4));
    command.crc = GetLe32(std::span(report).subspan(8));
    return command;
}

Report EncodeStatus(const StatusReport& status) {
    Report report{};
    report[0] = kStatusReport;
    report[1] = status.opcode;
    report[2] = static_cast<std::uint8_t>(status.status);
    // The status byte pushes the fields to odd offsets, one further than in a command: 3, 5 and 9.
    PutLe16(std::span(report).subspan(3), status.packetCount);
    PutLe32(std::span(report).subspan(5), status.crc);
    PutLe32(std::span(report).subspan(9), status.count);
    return report;
}

StatusReport DecodeStatus(const Report& report) {
    StatusReport status;
    status.opcode = report[1];
    // The byte may match no enumerator. It is kept as it came, and StatusText reports it by
    // number.
    status.status = static_cast<Status>(report[2]);
    status.packetCount = GetLe16(std::span(report).subspan(3));
    status.crc = GetLe32(std::span(report).subspan(5));
    status.count = GetLe32(std::span(report).subspan(9));
    return status;
}

std::size_t WriteDataReports(int packetCount) {
    const std::size_t bytes = static_cast<std::size_t>(packetCount) * kPacketBytes;
    // Rounds up to whole reports: 100 packets are 6400 bytes and need 102 reports, since 101 carry
    // only 6363. The count must not be negative, as the cast would make it huge.
    return (bytes + kPayloadSize - 1) / kPayloadSize;
}

std::string StatusText(Status status) {
    switch (status) {
    case Status::Ok:
        return "done";
    case Status::UnknownCommand:
        return "the keyboard does not know the command";
    case Status::WrongSize:
        return "the keyboard holds a different number of packets (another model?)";
    case Status::NoSession:
        return "the keyboard had no transfer in progress";
    case Status::WrongLength:
        return "the image reached the keyboard incomplete; its configuration is unchanged";
    case Status::BadChecksum:
        return "the image reached the keyboard damaged (checksum mismatch); its configuration is unchanged";
    case Status::CommitFailed:
        return "the keyboard could not store the image; its previous configuration is kept";
    case Status::ReadFailed:
        return "the keyboard could not read its stored configuration";
    case Status::Busy:
        return "the keyboard is busy: another program is using it";
    case Status::Unverified:
        return "the keyboard stored the image but could not read it back to check it; read the keyboard to see what "
               "it holds";
    }
    // Reached only by values outside the enum, such as 0x0A, which reads "unknown status 10".
    return "the keyboard answered with unknown status " + std::to_string(static_cast<int>(status));
}

} // namespace kit::proto
