/*
 * Computes the common reflected CRC-32 one byte at a time, using a 256-entry table built at
 * compile time.
 */
#include "device/Crc32.h"

#include <array>

namespace kit {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    // Undoes the inversion made on return, so passing an earlier result continues that checksum.
    crc = ~crc;
    for (std::uint8_t byte : data) {
        crc = kTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

} // namespace kit
