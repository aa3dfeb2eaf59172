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

// Where the keys go for one cell size, in millimetres from the keys' top-left corner.
class Placement {
public:
    Placement(const std::vector<LegendCell>& cells, double cellMm)
        : units_(Bounds(cells)),
          // Sizes scale so that a key is one cell; positions spread a little further, so that the
          // keys that touch in the window get a gutter between their cells on paper.
          sizeScale_(cellMm / kKeyButtonUnits), placeScale_((cellMm + kGutterMm) / kClosestKeyPitchUnits) {
        for (const LegendCell& cell : cells) {
            keys_ = keys_.isNull() ? Placed(cell.rect) : keys_.united(Placed(cell.rect));
        }
    }

    QRectF Placed(const QRectF& r) const {
        return QRectF((r.x() - units_.x()) * placeScale_, (r.y() - units_.y()) * placeScale_, r.width() * sizeScale_,
                      r.height() * sizeScale_);
    }
    const QRectF& Keys() const { return keys_; }
    QSizeF Sheet() const { return {keys_.width(), keys_.height() + kTitleMm + kNoteMm}; }

private:
    QRectF units_;
    double sizeScale_;
    double placeScale_;
    QRectF keys_;
};

QSizeF A4() {
    return QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
}

// The room inside the margins of a portrait A4 page.
QSizeF Room() {
    const QSizeF a4 = A4();
    return {a4.width() - 2 * kMarginMm, a4.height() - 2 * kMarginMm};
}

bool FitsWithin(const QSizeF& sheet, const QSizeF& room) {
    return sheet.width() <= room.width() && sheet.height() <= room.height();
}

bool FitsOnA4(const QSizeF& sheet) {
    return FitsWithin(sheet, Room()) || FitsWithin(sheet, Room().transposed());
}

} // namespace

double MaxCellMm(const ModelProfile& profile) {
    const std::vector<LegendCell> cells = CellsInDialogUnits(profile);
    // The sheet grows with the cell: halve the interval between a cell that fits and one that
    // does not until it is far below a tenth of a millimetre.
    double fits = 0;
    double tooLarge = 1000;
    while (tooLarge - fits > 1e-6) {
        const double middle = (fits + tooLarge) / 2;
        if (FitsOnA4(Placement(cells, middle).Sheet())) {
            fits = middle;
        } else {
            tooLarge = middle;
        }
    }
    return std::floor(fits * 10) / 10; // down, so that the cell named still fits
}

std::string MillimetreText(double mm) {
    const long tenths = std::lround(mm * 10);
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "");
}

std::string CellRangeText(const ModelProfile& profile) {
    return MillimetreText(kMinCellMm) + " to " + MillimetreText(MaxCellMm(profile)) + " mm";
}

LegendLayout LayoutLegend(const ModelProfile& profile, double cellMm) {
    const std::string range = "a cell must be " + CellRangeText(profile) + " for the " + std::string(profile.modelName);
    if (!(cellMm >= kMinCellMm)) {
        throw LegendError(range);
    }
    std::vector<LegendCell> cells = CellsInDialogUnits(profile);
    const Placement placement(cells, cellMm);
    const QRectF& keys = placement.Keys();
    const QSizeF sheet = placement.Sheet();
    const QSizeF a4 = A4();
    LegendLayout layout;
    if (cellMm > MaxCellMm(profile)) {
        throw LegendError(range + ": with " + MillimetreText(cellMm) + " mm cells its sheet is " +
                          Millimetres(sheet.width()) + " x " + Millimetres(sheet.height()) +
                          " mm, larger than an A4 page");
    }
    if (FitsWithin(sheet, Room())) {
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
    for (LegendCell& cell : cells) {
        cell.rect = placement.Placed(cell.rect).translated(left, top + kTitleMm);
    }
    layout.noteMm = QRectF(left, top + kTitleMm + keys.height(), sheet.width(), kNoteMm);
    layout.cells = std::move(cells);
    return layout;
}

} // namespace kit::print
