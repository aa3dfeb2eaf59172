#pragma once
// Sample configurations that tests write, send and compare, and the files saved from them.
#include "file/ConfigText.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <string>

namespace kit::test {

// A configuration with known contents in records that every model has: 0, 1 and 79 (key 1,
// key 2, lock position 2). Key 1 sends LShift a 1 ' on layer 1 and Caps a \ on layer 3; key 2
// switches to layer 3; lock position 2 sends a half-second delay on layer 2. Track 1 keeps its
// defaults, track 2 is disabled with suffix Enter, track 3 is enabled without Enter and sends F1
// before the data. Repeat and sound are on, sound for programmed keys only.
KeyConfig SampleConfig(const ModelProfile& profile);

// Puts something into every part of a configuration: sequences on the first and last layer, a
// layer key, a key-lock position, a delay, changed card tracks and key properties.
void FillSample(KeyConfig& config, const ModelProfile& profile);

// A fixed moment, so that two writes of one configuration give the same bytes.
LocalTime FixedTime();

// The bytes of a saved configuration file, named fileName, written at FixedTime().
std::string SavedFileBytes(const KeyConfig& config, const ModelProfile& profile, const std::string& fileName);

// The text with its fifth line (the date of writing) replaced, to compare two saves.
std::string WithoutDateLine(const std::string& fileBytes);

} // namespace kit::test
