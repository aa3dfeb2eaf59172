#include "print/LegendSheetSize.h"

#include "model/KeyConfig.h"

#include <algorithm>
#include <cmath>

namespace kit::print {
namespace {

constexpr double kGutterMm = 3.0; // at least this between two cells, for cutting them apart
// The closest two keys stand in the window (one row below the other), in dialog units.
constexpr double kClosestKeyPitchUnits = 28.0;

MmRect United(const MmRect& a, const MmRect& b) {
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

MmRect Bounds(const std::vector<SheetCell>& cells) {
    MmRect bounds = cells.empty() ? MmRect{} : cells.front().rect;
    for (const SheetCell& cell : cells) {
        bounds = United(bounds, cell.rect);
    }
    return bounds;
}

} // namespace

std::vector<SheetCell> CellsInDialogUnits(const ModelProfile& profile) {
    std::vector<SheetCell> cells;
    for (const int slot : profile.GridSlots()) {
        const DialogPoint at = profile.GridPosition(slot, StringSet::English);
        cells.push_back({slot, false, {double(at.x), double(at.y), kKeyButtonUnits, kKeyButtonUnits}});
    }
    for (int position = 0; position < profile.lockPositions; ++position) {
        const DialogPoint at = profile.LockPosition(position, StringSet::English);
        cells.push_back({kFirstLockRecord + position,
                         true,
                         {double(at.x), double(at.y), kLockButtonWidthUnits, kLockButtonHeightUnits}});
    }
    return cells;
}

// Sizes scale so that a key is one cell; positions spread a little further, so that the keys
// that touch in the window get a gutter between their cells on paper.
SheetPlacement::SheetPlacement(const std::vector<SheetCell>& cells, double cellMm)
    : units_(Bounds(cells)), sizeScale_(cellMm / kKeyButtonUnits),
      placeScale_((cellMm + kGutterMm) / kClosestKeyPitchUnits) {
    keys_ = cells.empty() ? MmRect{} : Placed(cells.front().rect);
    for (const SheetCell& cell : cells) {
        keys_ = United(keys_, Placed(cell.rect));
    }
}

MmRect SheetPlacement::Placed(const MmRect& r) const {
    return {(r.x - units_.x) * placeScale_, (r.y - units_.y) * placeScale_, r.width * sizeScale_,
            r.height * sizeScale_};
}

bool FitsPortrait(double widthMm, double heightMm) {
    return widthMm <= kA4WidthMm - 2 * kMarginMm && heightMm <= kA4HeightMm - 2 * kMarginMm;
}

bool FitsOnA4(double widthMm, double heightMm) {
    return FitsPortrait(widthMm, heightMm) || FitsPortrait(heightMm, widthMm);
}

double MaxCellMm(const ModelProfile& profile) {
    const std::vector<SheetCell> cells = CellsInDialogUnits(profile);
    // The sheet grows with the cell: halve the interval between a cell that fits and one that
    // does not until it is far below a tenth of a millimetre.
    double fits = 0;
    double tooLarge = 1000;
    while (tooLarge - fits > 1e-6) {
        const double middle = (fits + tooLarge) / 2;
        const SheetPlacement placement(cells, middle);
        if (FitsOnA4(placement.SheetWidth(), placement.SheetHeight())) {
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

} // namespace kit::print
