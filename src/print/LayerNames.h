#pragma once
// The names of the layers as the main window shows them ("Layer 1", "第一层"), read from the
// programs' string tables so that the printed sheet and the window never disagree.
#include "model/KeyValueCatalogue.h"

#include <QString>

namespace kit::print {

// Layer 1..6 in the string set; "" for a number out of range.
QString LayerName(int layer, StringSet set);

} // namespace kit::print
