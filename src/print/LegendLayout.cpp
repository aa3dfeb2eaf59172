/*
 * Turns a model's window arrangement into page rectangles for a legend sheet. The cell size is
 * checked first, then the scaled sheet decides the page's orientation, and title, keys and note
 * are stacked from the top margin down.
 */
#include "print/LegendLayout.h"

#include <cmath>
#include <string>

namespace kit::print {
namespace {

// Rounds to whole millimetres for messages only, so 209.6 reads "210"; the layout keeps the exact
// values.
std::string Millimetres(double value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

QRectF ToRect(const MmRect& r) {
    return QRectF(r.x, r.y, r.width, r.height);
}

} // namespace

LegendLayout LayoutLegend(const ModelProfile& profile, double cellMm) {
    const std::string range = "a cell must be " + CellRangeText(profile) + " for the " + std::string(profile.modelName);
    // Written as a negated comparison so that NaN, which compares false, is refused too.
    if (!(cellMm >= kMinCellMm)) {
        throw LegendError(range);
    }
    const std::vector<SheetCell> cells = CellsInDialogUnits(profile);
    const SheetPlacement placement(cells, cellMm);
    const QSizeF sheet(placement.SheetWidth(), placement.SheetHeight());
    // Tested after the placement because the message quotes the sheet's size.
    if (cellMm > MaxCellMm(profile)) {
        throw LegendError(range + ": with " + MillimetreText(cellMm) + " mm cells its sheet is " +
                          Millimetres(sheet.width()) + " x " + Millimetres(sheet.height()) +
                          " mm, larger than an A4 page");
    }
    LegendLayout layout;
    const QSizeF a4(kA4WidthMm, kA4HeightMm);
    // Portrait wins when both orientations would fit.
    if (FitsPortrait(sheet.width(), sheet.height())) {
        layout.orientation = QPageLayout::Portrait;
        layout.pageMm = a4;
    } else {
        layout.orientation = QPageLayout::Landscape; // fits, as MaxCellMm says
        layout.pageMm = a4.transposed();
    }
    // Centred across the page, from the top margin down.
    const double left = (layout.pageMm.width() - sheet.width()) / 2;
    const double top = kMarginMm;
    layout.titleMm = QRectF(left, top, sheet.width(), kTitleMm);
    // Keys start below the title, so each placed rectangle is shifted by the left edge and by top
    // + kTitleMm.
    for (const SheetCell& cell : cells) {
        layout.cells.push_back(
            {cell.record, cell.lock, ToRect(placement.Placed(cell.rect)).translated(left, top + kTitleMm)});
    }
    layout.noteMm = QRectF(left, top + kTitleMm + placement.Keys().height, sheet.width(), kNoteMm);
    return layout;
}

} // namespace kit::print
