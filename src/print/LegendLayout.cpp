#include "print/LegendLayout.h"

#include "model/KeyConfig.h"

#include <QPageSize>

#include <cmath>
#include <string>

namespace kit::print {
namespace {

constexpr double kMarginMm = 10.0;
constexpr double kTitleMm = 12.0; // room for the heading above the keys
constexpr double kNoteMm = 8.0;   // room for the note below them
constexpr double kGutterMm = 3.0; // at least this between two cells, for cutting them apart
// The closest two keys stand in the window (one row below the other), in dialog units.
constexpr double kClosestKeyPitchUnits = 28.0;

std::vector<LegendCell> CellsInDialogUnits(const ModelProfile& profile) {
    std::vector<LegendCell> cells;
    for (const int slot : profile.GridSlots()) {
        const DialogPoint at = profile.GridPosition(slot, StringSet::English);
        cells.push_back({slot, false, QRectF(at.x, at.y, kKeyButtonUnits, kKeyButtonUnits)});
    }
    for (int position = 0; position < profile.lockPositions; ++position) {
        const DialogPoint at = profile.LockPosition(position, StringSet::English);
        cells.push_back(
            {kFirstLockRecord + position, true, QRectF(at.x, at.y, kLockButtonWidthUnits, kLockButtonHeightUnits)});
    }
    return cells;
}

QRectF Bounds(const std::vector<LegendCell>& cells) {
    QRectF bounds;
    for (const LegendCell& cell : cells) {
        bounds = bounds.isNull() ? cell.rect : bounds.united(cell.rect);
    }
    return bounds;
}

std::string Millimetres(double value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

} // namespace

LegendLayout LayoutLegend(const ModelProfile& profile, double cellMm) {
    if (!(cellMm >= kMinCellMm && cellMm <= kMaxCellMm)) {
        throw LegendError("a cell must be between " + Millimetres(kMinCellMm) + " and " + Millimetres(kMaxCellMm) +
                          " mm");
    }
    std::vector<LegendCell> cells = CellsInDialogUnits(profile);
    const QRectF units = Bounds(cells);
    // Sizes scale so that a key is one cell; positions spread a little further, so that the
    // keys that touch in the window get a gutter between their cells on paper.
    const double sizeScale = cellMm / kKeyButtonUnits;
    const double placeScale = (cellMm + kGutterMm) / kClosestKeyPitchUnits;
    const auto placed = [&](const QRectF& r) {
        return QRectF((r.x() - units.x()) * placeScale, (r.y() - units.y()) * placeScale, r.width() * sizeScale,
                      r.height() * sizeScale);
    };
    QRectF keys;
    for (const LegendCell& cell : cells) {
        keys = keys.isNull() ? placed(cell.rect) : keys.united(placed(cell.rect));
    }
    const QSizeF sheet(keys.width(), keys.height() + kTitleMm + kNoteMm);

    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    LegendLayout layout;
    const QSizeF room(a4.width() - 2 * kMarginMm, a4.height() - 2 * kMarginMm);
    if (sheet.width() <= room.width() && sheet.height() <= room.height()) {
        layout.orientation = QPageLayout::Portrait;
        layout.pageMm = a4;
    } else if (sheet.width() <= room.height() && sheet.height() <= room.width()) {
        layout.orientation = QPageLayout::Landscape;
        layout.pageMm = a4.transposed();
    } else {
        throw LegendError("with " + Millimetres(cellMm) + " mm cells the sheet is " + Millimetres(sheet.width()) +
                          " x " + Millimetres(sheet.height()) + " mm, larger than an A4 page");
    }
    // Centred across the page, from the top margin down.
    const double left = (layout.pageMm.width() - sheet.width()) / 2;
    const double top = kMarginMm;
    layout.titleMm = QRectF(left, top, sheet.width(), kTitleMm);
    for (LegendCell& cell : cells) {
        cell.rect = placed(cell.rect).translated(left, top + kTitleMm);
    }
    layout.noteMm = QRectF(left, top + kTitleMm + keys.height(), sheet.width(), kNoteMm);
    layout.cells = std::move(cells);
    return layout;
}

} // namespace kit::print
