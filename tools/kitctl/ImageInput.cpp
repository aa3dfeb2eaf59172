/*
 * Loads a device image from disk and returns it in the read form, whichever of the two forms the
 * file holds.
 */
#include "ImageInput.h"

#include "FileInput.h"
#include "ToolError.h"

namespace kit::ctl {

namespace {

bool IsTag(std::uint8_t byte) {
    return byte == kKeyPacketTag || byte == kCardPacketTag || byte == kVoicePacketTag;
}

} // namespace

bool IsWriteImage(std::span<const std::uint8_t> image) {
    // Whole slots only, which also keeps the look at slot + 1 below inside the image.
    if (image.empty() || image.size() % kPacketSize != 0)
        return false;
    for (std::size_t slot = 0; slot < image.size(); slot += kPacketSize) {
        if (!IsTag(image[slot]) || IsTag(image[slot + 1]))
            return false;
    }
    return true;
}

DeviceImage LoadReadImage(const std::string& path, const ModelProfile& profile) {
    const std::string bytes = ReadFileBytes(path);
    const std::size_t expected = DeviceImageBytes(profile);
    // The size is checked before the form, since both forms must hold packetCount x 64 bytes: 10
    // packets would need 640.
    if (bytes.size() != expected) {
        throw ToolError("cannot use " + Quoted(path) + ": it holds " + std::to_string(bytes.size()) + " bytes, a " +
                        std::string(profile.modelName) + " image holds " + std::to_string(expected) + " (" +
                        std::to_string(profile.packetCount) + " packets of " + std::to_string(kPacketSize) + " bytes)");
    }
    DeviceImage image(bytes.begin(), bytes.end());
    // An image that does not match the write form in every slot is returned as it is.
    if (IsWriteImage(image))
        return ReadImageFromWriteImage(image);
    return image;
}

} // namespace kit::ctl
