#pragma once
// Where everything sits on a legend sheet, in millimetres from the page's top-left corner. Keys
// keep the window's arrangement: the window's positions are scaled so that a key is one cell.
#include "model/ModelProfile.h"
#include "print/LegendSheetSize.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

#include <stdexcept>
#include <string>
#include <vector>

namespace kit::print {

// A sheet that cannot be laid out (cells too large for the paper); the message says why.
class LegendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LegendCell {
    int record = 0;    // key record: grid slot, or 78 + lock position
    bool lock = false; // a key-lock position
    QRectF rect;       // mm
};

struct LegendLayout {
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QSizeF pageMm;
    QRectF titleMm; // the heading: model and layer
    QRectF noteMm;  // a line under the keys: the source and the cell size
    std::vector<LegendCell> cells;
};

// The model's keys and lock positions on an A4 page, portrait when the sheet fits across it,
// else landscape. Throws LegendError for a cell below kMinCellMm or above MaxCellMm, naming the
// model's range.
LegendLayout LayoutLegend(const ModelProfile& profile, double cellMm);

} // namespace kit::print
