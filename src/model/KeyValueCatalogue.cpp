/*
 * Turns key values into the names shown for them. One English table feeds CatalogueString, which
 * picks a row's plain or shifted text by string number and string set; ForStringSet copies these
 * texts into a catalogue object for one set. KeyNameFor then chooses between the two copies from
 * the shift and caps state, ShiftCapsWalk carries that state along a sequence, and JoinedNames
 * puts the walk's result into one string. A value outside the catalogue gives an empty name rather
 * than an error.
 */
#include "model/KeyValueCatalogue.h"

#include <algorithm>

namespace kit {

namespace {

// Both names are filled even where shift changes nothing, as with "Esc", so a lookup never has to
// fall back from one to the other. A row's position is its key value: inserting or moving a row
// renames every value after it.
struct CatalogueRow {
    std::string_view name;
    std::string_view shiftedName;
};

// The one table of key value names in the English string set: row i is value i, its name
// (string 1000 + i) and its shifted name (string 2000 + i). The Chinese set is derived from it.
constexpr std::array<CatalogueRow, kKeyValueCount> kCatalogue{{
    {"Esc", "Esc"},             // 0
    {"F1", "F1"},               // 1
    {"F2", "F2"},               // 2
    {"F3", "F3"},               // 3
    {"F4", "F4"},               // 4
    {"F5", "F5"},               // 5
    {"F6", "F6"},               // 6
    {"F7", "F7"},               // 7
    {"F8", "F8"},               // 8
    {"F9", "F9"},               // 9
    {"F10", "F10"},             // 10
    {"F11", "F11"},             // 11
    {"F12", "F12"},             // 12
    {"`", "~"},                 // 13
    {"1", "!"},                 // 14
    {"2", "@"},                 // 15
    {"3", "#"},                 // 16
    {"4", "$"},                 // 17
    {"5", "%"},                 // 18
    {"6", "^"},                 // 19
    {"7", "&"},                 // 20
    {"8", "*"},                 // 21
    {"9", "("},                 // 22
    {"0", ")"},                 // 23
    {"-", "_"},                 // 24
    {"=", "+"},                 // 25
    {"BkSp", "BackSp"},         // 26
    {"Tab", "Tab"},             // 27
    {"q", "Q"},                 // 28
    {"w", "W"},                 // 29
    {"e", "E"},                 // 30
    {"r", "R"},                 // 31
    {"t", "T"},                 // 32
    {"y", "Y"},                 // 33
    {"u", "U"},                 // 34
    {"i", "I"},                 // 35
    {"o", "O"},                 // 36
    {"p", "P"},                 // 37
    {"[", "{"},                 // 38
    {"]", "}"},                 // 39
    {"\\", "|"},                // 40
    {"Caps", "Caps"},           // 41
    {"a", "A"},                 // 42
    {"s", "S"},                 // 43
    {"d", "D"},                 // 44
    {"f", "F"},                 // 45
    {"g", "G"},                 // 46
    {"h", "H"},                 // 47
    {"j", "J"},                 // 48
    {"k", "K"},                 // 49
    {"l", "L"},                 // 50
    {";", ":"},                 // 51
    {"'", "\""},                // 52
    {"Enter", "Enter"},         // 53
    {"LShift", "LShift"},       // 54
    {"z", "Z"},                 // 55
    {"x", "X"},                 // 56
    {"c", "C"},                 // 57
    {"v", "V"},                 // 58
    {"b", "B"},                 // 59
    {"n", "N"},                 // 60
    {"m", "M"},                 // 61
    {",", "<"},                 // 62
    {".", ">"},                 // 63
    {"/", "?"},                 // 64
    {"RShift", "RShift"},       // 65
    {"LCtrl", "LCtrl"},         // 66
    {"LWin", "LWin"},           // 67
    {"LAlt", "LAlt"},           // 68
    {"Space", "Space"},         // 69
    {"RAlt", "RAlt"},           // 70
    {"RWin", "RWin"},           // 71
    {"Menu", "Menu"},           // 72
    {"RCtrl", "RCtrl"},         // 73
    {"Wake", "Wake"},           // 74
    {"Sleep", "Sleep"},         // 75
    {"Power", "Power"},         // 76
    {"PrtSc", "PrtSc"},         // 77
    {"Scroll", "Scroll"},       // 78
    {"Pause", "Pause"},         // 79
    {"Insert", "Insert"},       // 80
    {"Home", "Home"},           // 81
    {"PgUp", "PgUp"},           // 82
    {"Delete", "Delete"},       // 83
    {"End", "End"},             // 84
    {"PgDn", "PgDn"},           // 85
    {"Up", "Up"},               // 86
    {"Left", "Left"},           // 87
    {"Down", "Down"},           // 88
    {"Right", "Right"},         // 89
    {"Num", "Num"},             // 90
    {"n_/", "num_/"},           // 91
    {"n_*", "num_*"},           // 92
    {"n_7", "num_7"},           // 93
    {"n_8", "num_8"},           // 94
    {"n_9", "num_9"},           // 95
    {"n_4", "num_4"},           // 96
    {"n_5", "num_5"},           // 97
    {"n_6", "num_6"},           // 98
    {"n_1", "num_1"},           // 99
    {"n_2", "num_2"},           // 100
    {"n_3", "num_3"},           // 101
    {"n_0", "num_0"},           // 102
    {"n_.", "num_."},           // 103
    {"n_-", "num_-"},           // 104
    {"n_+", "num_+"},           // 105
    {"n_Enter", "num_Enter"},   // 106
    {"L1", "L1"},               // 107
    {"L2", "L2"},               // 108
    {"L3", "L3"},               // 109
    {"L4", "L4"},               // 110
    {"L5", "L5"},               // 111
    {"L6", "L6"},               // 112
    {"Delay0.5s", "Delay0.5s"}, // 113
}};

// The numeric-pad values whose two forms the Chinese string set holds the other way round.
constexpr KeyValue kFirstSwappedValue = 91;
constexpr KeyValue kLastSwappedValue = 106;

// The range 91..106 runs from "n_/" to "n_Enter". "Num" at 90 lies outside it, and its two forms
// are equal anyway.
bool IsSwappedIn(StringSet set, int value) {
    return set == StringSet::Chinese && value >= kFirstSwappedValue && value <= kLastSwappedValue;
}

} // namespace

KeyValueCatalogue KeyValueCatalogue::ForStringSet(StringSet set) {
    KeyValueCatalogue catalogue;
    for (int value = 0; value < kKeyValueCount; ++value) {
        // The text is copied into the catalogue's own strings, so KeyNameFor can hand out
        // references that last as long as the catalogue stays alive and unchanged.
        catalogue.keyNames[value] = CatalogueString(kFirstKeyNameString + value, set);
        catalogue.shiftedKeyNames[value] = CatalogueString(kFirstShiftedKeyNameString + value, set);
    }
    return catalogue;
}

std::string_view CatalogueString(int stringId, StringSet set) {
    const bool shifted = stringId >= kFirstShiftedKeyNameString;
    // The number is taken relative to its own block, so a number past the plain names but below
    // the shifted block, such as 1114, becomes value 114 and is rejected by the catalogue check.
    const int value = stringId - (shifted ? kFirstShiftedKeyNameString : kFirstKeyNameString);
    if (stringId < kFirstKeyNameString || !IsCatalogueValue(value)) {
        return {};
    }
    const CatalogueRow& row = kCatalogue[value];
    // The swap inverts the choice of column. For value 91, number 1091 gives "n_/" in English but
    // "num_/" in Chinese, and 2091 gives the reverse. For values outside the swapped range the two
    // sets agree.
    return (shifted != IsSwappedIn(set, value)) ? row.shiftedName : row.name;
}

const std::string& KeyValueCatalogue::KeyNameFor(KeyValue value, bool shift, bool caps) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNoName;
    if (!IsCatalogueValue(value)) {
        return kNoName;
    }
    // Caps only capitalises letters; shift changes every value that has a shifted form.
    const bool useShifted = IsLetterValue(value) ? (shift != caps) : shift;
    // For a letter, shift and caps cancel out: value 28 is "Q" with either one on and "q" with
    // both or neither. Value 14 stays "1" under caps alone and becomes "!" under shift, whatever
    // caps is.
    return useShifted ? shiftedKeyNames[value] : keyNames[value];
}

std::vector<std::string> ShiftCapsWalk(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values) {
    std::vector<std::string> names;
    names.reserve(values.size());
    // Each walk starts with both toggles off, so the sequence of one layer or card side never
    // affects another. Shift works as a press-and-release pair: {54, 28, 54, 28} gives "LShift",
    // "Q", "LShift", "q". Left and right shift flip the same flag, so value 65 also ends a shift
    // begun by 54.
    bool shift = false;
    bool caps = false;
    for (KeyValue value : values) {
        // Shift and caps are toggles that hold for every value after them, the toggling value included.
        if (value == kLShiftValue || value == kRShiftValue) {
            shift = !shift;
        } else if (value == kCapsValue) {
            caps = !caps;
        }
        // One name is added per value, toggles and unknown values included, so names[i] always
        // belongs to values[i].
        names.push_back(catalogue.KeyNameFor(value, shift, caps));
    }
    return names;
}

std::string JoinedNames(const KeyValueCatalogue& catalogue, std::span<const KeyValue> values,
                        std::string_view separator) {
    std::string joined;
    // A flag is used instead of testing whether joined is empty, since a leading value outside the
    // catalogue adds an empty name and must still be followed by a separator. For example, {54,
    // 64} with separator " " gives "LShift ?", because the walk has already shifted the slash.
    bool first = true;
    for (const std::string& name : ShiftCapsWalk(catalogue, values)) {
        if (!first) {
            joined += separator;
        }
        joined += name;
        first = false;
    }
    return joined;
}

} // namespace kit
