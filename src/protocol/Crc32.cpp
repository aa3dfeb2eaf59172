#include "protocol/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace kit {

// zlib's crc32 is the same CRC (and table-driven, with a faster path on most machines): one
// implementation for the whole tree. Its length is a uInt, so a very large span goes in pieces.
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    uLong value = crc;
    while (!data.empty()) {
        const std::size_t piece = std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max());
        value = ::crc32(value, data.data(), static_cast<uInt>(piece));
        data = data.subspan(piece);
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace kit
