#pragma once
// Names of the 114 key values in the English and the Chinese string set, and the rule by
// which a sequence of values is named (shift and caps are toggles walked from the start).
#include "model/KeyValue.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class StringSet { English, Chinese };

// The string numbers of the catalogue's names: value v is named by string kFirstKeyNameString + v,
// its shifted form by kFirstShiftedKeyNameString + v. The resource numbers refer to these.
inline constexpr int kFirstKeyNameString = 1000;
inline constexpr int kFirstShiftedKeyNameString = 2000;

struct KeyValueCatalogue {
    std::array<std::string, kKeyValueCount> keyNames;
    std::array<std::string, kKeyValueCount> shiftedKeyNames;

    // The built-in table in one string set (string 1000 + i and 2000 + i of that set).
    static KeyValueCatalogue ForStringSet(StringSet set);

    // Name of one value: letters take the shifted name when exactly one of shift and caps is
    // on, every other value when shift is on. A value outside the catalogue has no name ("").
    const std::string& KeyNameFor(KeyValue value, bool shift, bool caps) const;
};

// The catalogue as numbered strings: 1000 + i is the name of value i, 2000 + i its shifted
// name, in the given string set; any other number has no catalogue string ("").
std::string_view CatalogueString(int stringId, StringSet set);

// Names of a sequence, one per value; "LShift"/"RShift" toggle shift, "Caps" toggles caps.
std::vector<std::string> ShiftCapsWalk(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values);

// The names joined with a separator ("\r\n" for key captions, " + " for the hover text).
std::string JoinedNames(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values,
                        std::string_view separator);

} // namespace kit
