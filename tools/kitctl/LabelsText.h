#pragma once
// What `kitctl labels` prints: each key and layer with its label and what it sends, and a
// starting labels file written from the key names.
#include "file/KeyLabels.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <string>

namespace kit::ctl {

// One line for each key and layer that sends something or has a label, in record and layer
// order: 'key 12 layer 1: "Coffee" (sends C + O + F + F + E + E)', 'key 13 layer 1: no label
// (sends Tab)', 'key 2 layer 1: no label (layer key L3)'. labels may be null.
std::string FormatLabelsListing(const KeyConfig& config, const ModelProfile& profile, const KeyLabels* labels);

// A labels file for the configuration: a few comment lines on the form, then a line for every
// key and layer that sends something, its label where labels has one, else the key names it
// prints today, one name a line ("key 1 layer 1 = LShift\nA"), so that the sheet looks the same;
// a layer key gets one line for every layer ("key 2 = L3"). Labels for keys that send nothing
// are kept as well. labels may be null.
std::string FormatStartingLabels(const KeyConfig& config, const ModelProfile& profile, const KeyLabels* labels,
                                 const std::string& configName);

} // namespace kit::ctl
