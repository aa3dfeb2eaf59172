#pragma once
// The shop's own labels for the printed legends. The configuration file's format is fixed (the
// keyboards' programs read it), so the labels live in a small UTF-8 text file of their own,
// "till.labels" beside "till.dat", one line per key and layer:
//
//     key 12 layer 1 = Coffee          # '#' starts a comment
//     key 30 layer 2 = Iced\nTea       # '\n' breaks the line
//     lock position 2 layer 1 = Manager
//     key 5 = Void                     # no layer: every layer without a label of its own
//
// Read leniently: a line that cannot be used is skipped and reported, the rest is used.
#include "file/ConfigText.h"
#include "model/ModelProfile.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kit {

// Longer labels are cut to this many bytes (on a character's boundary): no cell holds more.
inline constexpr std::size_t kMaxLabelBytes = 200;

inline constexpr int kEveryLayer = 0;

class KeyLabels {
public:
    // layer is 1-based, or kEveryLayer.
    void Set(int record, int layer, std::string text);

    // The key's label on the layer (1-based): the layer's own, else the key's label for every
    // layer; nullptr when it has neither.
    const std::string* Find(int record, int layer) const;

    bool Empty() const { return labels_.empty(); }

    // (record, layer) -> label, in record order, every-layer labels first.
    const std::map<std::pair<int, int>, std::string>& Entries() const { return labels_; }

private:
    std::map<std::pair<int, int>, std::string> labels_;
};

// Reads a labels file's text for the model. onIssue hears of every line skipped or changed (a
// key the model lacks, a layer it lacks, text that is not UTF-8, an unknown escape, a label cut
// to kMaxLabelBytes, a place labelled twice: the later line wins), in text order.
KeyLabels ReadKeyLabels(std::string_view text, const ModelProfile& profile, const ParseIssueSink& onIssue = {});

// How the labels file and kitctl name a key record: "key 12", "lock position 3".
std::string KeyPlaceName(int record);

// One line of a labels file ("key 12 layer 1 = Coffee"), the label's line breaks, backslashes
// and '#' escaped so that it reads back as the same label. layer may be kEveryLayer.
std::string KeyLabelLine(int record, int layer, std::string_view label);

// The labels file found beside a configuration: "shop/till.labels" for "shop/till.dat" (the
// extension replaced, or added to a name without one).
std::string LabelsFileBeside(const std::string& configPath);

} // namespace kit
