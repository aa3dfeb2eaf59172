#pragma once
// What `kitctl diff` reports: every place in which two configurations of one model differ, key
// by key and layer by layer, card track by card track, then the key properties, each named as
// the program names it.
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "model/ModelProfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit::ctl {

enum class DiffSection { Key, Card, Property };

struct ConfigDifference {
    DiffSection section = DiffSection::Key;
    std::string place; // "key 12, Layer 2", "lock position 1, layer key", "card track 2, prefix", "sound"
    std::string field; // "layer", "layerKey", "enabled", "enter", "prefix", "suffix", "repeat", "sound", "soundMode"
    int record = -1;   // key record, for the key section
    int layer = 0;     // 1-based, for a layer's sequence
    int track = 0;     // 1-based, for the card section
    std::string a;     // what A holds, as shown: "LShift + a", "(none)", "on"
    std::string b;
    std::vector<int> aValues; // stored values (catalogue index + 1), for sequences only
    std::vector<int> bValues;
    std::string note; // for a note only: why it differs and stays so
};

// The differences in order: used records in record order (the layer key, then layers 1..n),
// card tracks 1..3 (enabled, Enter, prefix, suffix), then repeat, sound and the sound mode.
// A layer key sends its switch on every layer, so its layers count as empty.
std::vector<ConfigDifference> DiffConfigs(const KeyConfig& a, const KeyConfig& b, const ModelProfile& profile,
                                          const KeyValueCatalogue& catalogue);

// A keyboard stores a track that is switched off without its Enter setting. So when one side
// is a keyboard and the other a file whose track is off with Enter on, their Enter differs
// however often the file is written: that line is moved from differences to the notes
// returned. Every other difference stays, also an Enter the file has off and the keyboard on.
std::vector<ConfigDifference> TakeWhatTheKeyboardCannotHold(std::vector<ConfigDifference>& differences,
                                                            const KeyConfig& a, const KeyConfig& b, bool aIsKeyboard,
                                                            bool bIsKeyboard);

// One line per difference ("key 12, Layer 2: LShift + a -> (none)"), one per note
// ("note: card track 2, Enter: on in the file, off in the keyboard (...)") and a closing
// count of the differences; closing, when given, in place of "no differences".
std::string FormatDiffText(const std::vector<ConfigDifference>& differences,
                           const std::vector<ConfigDifference>& notes = {}, const std::string& closing = {});

// A file's image against a keyboard's store, compared by their bytes.
struct ByteComparison {
    std::uint32_t imageCrc = 0;
    std::optional<std::uint32_t> keyboardCrc; // nothing: the keyboard does not tell its checksum
    bool readNeeded = false;
    bool bytesDiffer = false;
};

// {"schema": 1, "model", "a", "b", "equal", "differences": [...], "notes": [...]}, with bytes
// "image_crc32", "keyboard_crc32", "read_needed" and "bytes_differ"; the schema is in
// docs/kitctl.md.
std::string FormatDiffJson(const std::vector<ConfigDifference>& differences, const std::string& modelName,
                           const std::string& aName, const std::string& bName,
                           const std::vector<ConfigDifference>& notes = {},
                           const std::optional<ByteComparison>& bytes = std::nullopt);

// Why diff could not compare: which side failed and how, for --json.
struct DiffFailure {
    std::string side;    // "a" or "b"
    std::string kind;    // "file", "noKeyboard", "keyboardChoice", "keyboardRead"
    std::string message; // the line kitctl prints on stderr, without "kitctl: "
    int exitCode = 0;
};

// {"schema": 1, "model", "a", "b", "error": {"side", "kind", "message", "exitCode"}}: what
// --json prints in place of "equal" and "differences" when a side cannot be read.
std::string FormatDiffFailureJson(const DiffFailure& failure, const std::string& modelName, const std::string& aName,
                                  const std::string& bName);

} // namespace kit::ctl
