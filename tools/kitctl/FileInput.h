#pragma once
// Reading kitctl's input files: raw bytes, and configuration files read as the program's Open
// command reads them.
#include "file/ConfigText.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <cstddef>
#include <memory>
#include <string>

namespace kit::ctl {

// The whole file. Throws ToolError ("cannot read 'path': reason") when it cannot be read, is
// not a regular file or is larger than kMaxInputFileBytes (the windows' Open has the same bound).
std::string ReadFileBytes(const std::string& path);

struct LoadedConfig {
    KeyConfig config;
};

// The model's start-up configuration with the file applied: its bytes up to the first 0x00,
// read by the lenient reader. onIssue, when given, hears of every record the reader skips, cuts
// or cannot fully use while it reads; no issue is kept. Throws ToolError when the file cannot
// be read.
std::unique_ptr<LoadedConfig> LoadConfigFile(const std::string& path, const ModelProfile& profile,
                                             const ParseIssueSink& onIssue = {});

// The model's start-up configuration (empty keys, default card tracks, key properties 0).
std::unique_ptr<LoadedConfig> StartUpConfig(const ModelProfile& profile);

} // namespace kit::ctl
