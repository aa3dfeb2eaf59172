#pragma once
// The keyboard's packet image: the write image built from a configuration, and the read image
// (each packet one byte further on in its 64-byte slot) applied to one.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kit {

inline constexpr int kPacketSize = 64;
inline constexpr std::uint8_t kKeyPacketTag = 0xF0;
inline constexpr std::uint8_t kCardPacketTag = 0xF9;
inline constexpr std::uint8_t kVoicePacketTag = 0xF4;
inline constexpr std::uint8_t kVoiceSubTag = 0x01;

using DeviceImage = std::vector<std::uint8_t>;

inline std::size_t DeviceImageBytes(const ModelProfile& profile) {
    return static_cast<std::size_t>(profile.packetCount) * kPacketSize;
}

// packetCount x 64 bytes, zero-filled, then key, card and voice packets. A card track that is
// switched off has mode 0 whatever its Enter is: the one setting the image cannot carry, so a
// keyboard gives such a track back with Enter off.
DeviceImage PackDeviceImage(const KeyConfig& config, const ModelProfile& profile);

// Applies a read image of packetCount slots (slot byte 0 unused, bytes 1..63 = packet bytes
// 0..62). Bad slots are skipped; config changes only after every slot has been examined, then
// refreshKey is called for every used record in increasing keyIndex. A buffer shorter than
// packetCount slots is read as far as it goes.
void UnpackDeviceImage(std::span<const std::uint8_t> readImage, const ModelProfile& profile, KeyConfig& config,
                       const std::function<void(int keyIndex)>& refreshKey = {});

// The read image that a keyboard holding writeImage gives back: every packet moved one byte
// on in its slot, behind reportId; packet byte 63 is lost.
DeviceImage ReadImageFromWriteImage(std::span<const std::uint8_t> writeImage, std::uint8_t reportId = 0);

} // namespace kit
