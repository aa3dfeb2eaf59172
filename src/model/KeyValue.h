#pragma once
// Key values: the catalogue index of what a key sends. In memory a value is the index 0..113;
// files and device packets carry index + 1 so that 0 there means "no value".
#include <cstdint>

namespace kit {

using KeyValue = std::int32_t;

inline constexpr int kKeyValueCount = 114;

// Values with a role of their own (stored codes: each is the catalogue index).
inline constexpr KeyValue kCapsValue = 41;
inline constexpr KeyValue kLShiftValue = 54;
inline constexpr KeyValue kRShiftValue = 65;
inline constexpr KeyValue kSemicolonValue = 51;
inline constexpr KeyValue kSlashValue = 64;
inline constexpr KeyValue kLastOrdinaryValue = 106;  // 0..106: one board button each
inline constexpr KeyValue kFirstLayerKeyValue = 107; // 107..112 are "L1".."L6"
inline constexpr KeyValue kDelayValue = 113;         // "Delay0.5s"

// True for every index the catalogue names (0..113).
constexpr bool IsCatalogueValue(int value) {
    return value >= 0 && value < kKeyValueCount;
}

// The 26 letters: 28..37, 42..50, 55..61.
constexpr bool IsLetterValue(KeyValue value) {
    return (value >= 28 && value <= 37) || (value >= 42 && value <= 50) || (value >= 55 && value <= 61);
}

} // namespace kit
