#pragma once
// The work of the commands that reach a keyboard (devices, read, write, diff's "@"), each run on
// the calling thread to its end through the device library. Each returns the exit code and
// throws ToolError for a failure.
#include "KeyboardOptions.h"
#include "ToolContext.h"

#include "file/DeviceImage.h"
#include "model/KeyConfig.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kit::ctl {

int ListDevices(const ToolContext& context, const DevicesOptions& options);
int ReadIntoFile(const ToolContext& context, const ReadOptions& options);
// Writes every keyboard the options name at once (WriteWork.cpp).
int RunWrite(const ToolContext& context, const WriteOptions& options);
// One side of diff: the configuration of the keyboard with this selector (empty: the one attached).
KeyConfig ReadKeyboardSource(const ToolContext& context, const std::string& selector);

// A file's image against what a keyboard holds, compared by the bytes first.
struct KeyboardComparison {
    std::uint32_t imageCrc = 0;               // of the file's image
    std::optional<std::uint32_t> keyboardCrc; // of the keyboard's store; nothing: it does not answer the query
    bool readNeeded = false;                  // the checksums differ, or the keyboard could not say
    bool bytesDiffer = false;                 // the stored image is not the file's, byte for byte
    std::optional<KeyConfig> keyboardConfig;  // what the read gave, when one was needed
};

// Asks the keyboard (diff's "@", so a bare one needs a single keyboard attached) for its stored
// image's checksum; only when it differs, or the keyboard does not know the question, reads the
// whole image. Throws ToolError as ReadKeyboardSource does.
KeyboardComparison CompareKeyboardWithImage(const ToolContext& context, const std::string& selector,
                                            const DeviceImage& image);

} // namespace kit::ctl
