// Applies any bytes as an image read from a keyboard, for each model, and checks the result.
#include "FuzzChecks.h"
#include "file/DeviceImage.h"
#include "support/ConfigRoundTrip.h"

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
        // A keyboard stores a track that is switched off without its Enter setting.
        for (const CardTrack& track : config.cards) {
            Require(track.enabled != 0 || track.enterKey == 0);
        }
        // So what was read, written back to the keyboard and read again, is exactly the same
        // configuration: the one thing the image drops is not there to drop.
        const DeviceImage packed = PackDeviceImage(config, profile);
        KeyConfig once = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        UnpackDeviceImage(ReadImageFromWriteImage(packed), profile, once);
        Require(test::ConfigDifference(config, once, profile).empty());
        Require(PackDeviceImage(once, profile) == packed);
    }
    return 0;
}
