#pragma once
// The text a card prefix or suffix box shows.
#include "model/KeyValue.h"

#include <QString>

#include <span>

namespace kit {

// The values' names in the interface language, joined with no separator. LShift and RShift
// add nothing and toggle whether the following names are the shifted ones; Caps has no
// effect here (a card sequence is typed as it is written).
QString FormatCardSequence(std::span<const KeyValue> values);

} // namespace kit
