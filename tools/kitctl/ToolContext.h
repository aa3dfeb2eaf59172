#pragma once
// What every command receives once the command line has been parsed.
#include "model/ModelProfile.h"

#include <string>

namespace kit::ctl {

struct ToolContext {
    const ModelProfile& profile;
    std::string modelName; // lower case, as given to --model: "tallow"
};

} // namespace kit::ctl
