#pragma once
// The used values of a configuration's sequences as vectors, so that tests compare them with
// EXPECT_EQ and see them printed on a failure.
#include "model/KeyConfig.h"

#include <vector>

namespace kit::test {

using Values = std::vector<KeyValue>;

inline Values Used(const LayerSequence& s) {
    return {s.Used().begin(), s.Used().end()};
}
inline Values PrefixOf(const CardTrack& t) {
    return {t.UsedPrefix().begin(), t.UsedPrefix().end()};
}
inline Values SuffixOf(const CardTrack& t) {
    return {t.UsedSuffix().begin(), t.UsedSuffix().end()};
}

} // namespace kit::test
