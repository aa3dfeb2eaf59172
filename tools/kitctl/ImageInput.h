#pragma once
// Device images given to kitctl on disk: either the read form the keyboard hands back or the
// write form that `kitctl pack` produces.
#include "file/DeviceImage.h"
#include "model/ModelProfile.h"

#include <string>

namespace kit::ctl {

// True when every 64-byte slot starts with a packet tag and none carries a tag one byte on,
// which is how a write image looks and a read image never does (its tags sit at byte 1, and
// byte 1 of a write packet is a layer, track or sub-tag number, never a tag).
bool IsWriteImage(std::span<const std::uint8_t> image);

// The file as a read image, ready for UnpackDeviceImage. Throws ToolError when the file cannot
// be read or does not hold exactly packetCount x 64 bytes.
DeviceImage LoadReadImage(const std::string& path, const ModelProfile& profile);

} // namespace kit::ctl
