// Applies any bytes as an image read from a keyboard, for each model, and checks the result.
#include "FuzzChecks.h"
#include "device/DeviceImage.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kit;
    const std::span<const std::uint8_t> image(data, size);
    for (Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        int lastKey = -1;
        UnpackDeviceImage(image, profile, config, [&](int key) {
            Require(key > lastKey && profile.IsUsedRecord(key));
            lastKey = key;
        });
        RequireInvariants(config, profile);
        // Packing what was read and reading it back is stable from then on.
        const DeviceImage packed = PackDeviceImage(config, profile);
        KeyConfig once = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        UnpackDeviceImage(ReadImageFromWriteImage(packed), profile, once);
        KeyConfig twice = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        UnpackDeviceImage(ReadImageFromWriteImage(PackDeviceImage(once, profile)), profile, twice);
        Require(PackDeviceImage(twice, profile) == PackDeviceImage(once, profile));
    }
    return 0;
}
