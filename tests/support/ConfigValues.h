#pragma once
// The used values of a configuration's sequences as vectors, so that tests compare them with
// EXPECT_EQ and see them printed on a failure.
#include "model/KeyConfig.h"

#include <vector>

namespace kit::test {

using Values = std::vector<KeyValue>;

inline Values used(const LayerSequence& s) {
    return {s.used().begin(), s.used().end()};
}
inline Values prefixOf(const CardTrack& t) {
    return {t.usedPrefix().begin(), t.usedPrefix().end()};
}
inline Values suffixOf(const CardTrack& t) {
    return {t.usedSuffix().begin(), t.usedSuffix().end()};
}

} // namespace kit::test
