#pragma once
// CRC-32 as zlib and Ethernet compute it (reflected polynomial 0xEDB88320, initial value and
// final XOR 0xFFFFFFFF). Both ends of the keyboard protocol use it to check whole images.
#include <cstdint>
#include <span>

namespace kit {

// Continues crc over data; start with 0.
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

} // namespace kit
