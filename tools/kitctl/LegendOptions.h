#pragma once
// The parsed arguments of legend, from kitctl's command line to kitctl-legend, which draws.
#include "LabelsInput.h"

#include "print/LegendSheetSize.h"

#include <string>

namespace kit::ctl {

struct LegendOptions {
    std::string input;
    std::string output;
    int layer = 1;
    bool allLayers = false;
    double cellMm = print::kDefaultCellMm;
    std::string language = "en";
    LabelsChoice labels;
};

} // namespace kit::ctl
