#pragma once
// Draws legend sheets into the bytes of their files: PDF (one page per layer), SVG or PNG (one
// file per layer), by the output's extension. It writes no file itself: the caller puts the
// bytes where they go (kitctl through its one output path, so that a legend goes to a FIFO, a
// device or a regular file by the same rule as every other output). Needs a QGuiApplication
// (any platform, offscreen will do) for fonts.
#include "file/KeyLabels.h"
#include "model/KeyConfig.h"
#include "model/ModelProfile.h"
#include "print/LabelFit.h"

#include <QByteArray>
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
    const KeyLabels* labels = nullptr; // the shop's labels, shown in place of the key names
    LabelCutSink onLabelCut = {};      // hears of every label cut to fit its cell
};

// The files for the request: the output itself, except for SVG or PNG with several layers,
// which go to one file per layer, "name-layerN.ext" beside it.
std::vector<std::string> LegendFiles(const LegendRequest& request);

// One file's name (as LegendFiles gives it, byte for byte as the request named it) and bytes.
struct LegendFile {
    std::string path;
    QByteArray bytes;
};

// Draws every sheet of the request into memory, one entry per file of LegendFiles, in order.
// Throws LegendError when the format is unknown, the sheet cannot be laid out or not drawn.
std::vector<LegendFile> DrawLegend(const LegendRequest& request);

} // namespace kit::print
