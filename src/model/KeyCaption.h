#pragma once
// The caption a key shows on one layer, shared by the main window and the printed legends.
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"

#include <string>
#include <vector>

namespace kit {

// A layer key: its short name ("L1".."L6"), whatever the layer. Otherwise the names of the
// layer's sequence by the shift and caps rule, one per line; an empty sequence or a layer out
// of range gives no lines.
std::vector<std::string> KeyCaptionLines(const KeyRecord& key, int layer, const KeyValueCatalogue& catalogue);

} // namespace kit
