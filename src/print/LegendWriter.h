#pragma once
// Writes legend sheets to a file: PDF (one page per layer), SVG or PNG (one file per layer), by
// the output's extension. Needs a QGuiApplication (any platform, offscreen will do) for fonts.
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace kit::print {

enum class LegendFormat { Pdf, Svg, Png };

// By the extension, in any case: .pdf, .svg, .png; nothing for any other.
std::optional<LegendFormat> LegendFormatFor(const std::string& path);

struct LegendRequest {
    const ModelProfile& profile;
    const KeyConfig& config;
    StringSet strings = StringSet::English;
    std::vector<int> layers; // 0-based, in order
    double cellMm = 14.0;
    QString note; // printed under the keys
    std::string output;
};

// The files for the request: the output itself, except for SVG or PNG with several layers,
// which go to one file per layer, "name-layerN.ext" beside it.
std::vector<std::string> LegendFiles(const LegendRequest& request);

// Draws and writes the sheets; each file is replaced only once it is complete. Returns the
// files written. Throws LegendError when the sheet cannot be laid out or a file not written.
std::vector<std::string> WriteLegend(const LegendRequest& request);

} // namespace kit::print
