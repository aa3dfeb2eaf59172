#pragma once
// What the two readers of outside data (the configuration file and the image read from the
// keyboard) share: they fill a complete working copy first and change the configuration only
// at the end, so that a reader that stops half-way never leaves half a configuration.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <functional>
#include <memory>

namespace kit {

// Keys empty, the three card tracks at their defaults, the voice set 0, 0, 0.
std::unique_ptr<KeyConfig> NewWorkingCopy();

// Copies into config what a load replaces: for every record the model uses, in increasing
// keyIndex, the layer key and the model's layers, all empty for a layer key (onKeyLoaded is
// called right after each);
// then each card track with its first ten prefix and suffix slots; then the voice set.
// Records and layers the model does not use, and card slots beyond ten, keep what they held.
void ApplyLoadedConfig(const KeyConfig& loaded, const ModelProfile& profile, KeyConfig& config,
                       const std::function<void(int keyIndex)>& onKeyLoaded);

} // namespace kit
