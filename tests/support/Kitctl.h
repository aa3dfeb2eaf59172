#pragma once
// The built kitctl, run as its own process.
#include "RunProgram.h"

#include <string>
#include <vector>

namespace kit::test {

// The path of the kitctl this build made.
std::string KitctlPath();

ProgramResult RunKitctl(const std::vector<std::string>& args, const ProgramOptions& options = {});

} // namespace kit::test
