#pragma once
// How large a legend sheet is for a cell size, and the largest cell whose sheet still fits on an
// A4 page. Plain arithmetic without Qt, so that kitctl states the limits in its help and checks
// --cell-mm without loading QtGui.
#include "model/ModelProfile.h"

#include <string>
#include <vector>

namespace kit::print {

inline constexpr double kDefaultCellMm = 14.0;
inline constexpr double kMinCellMm = 5.0;

inline constexpr double kMarginMm = 10.0;
inline constexpr double kTitleMm = 12.0; // room for the heading above the keys
inline constexpr double kNoteMm = 8.0;   // room for the note below them
inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;

struct MmRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A key or lock position of the window, in dialog units.
struct SheetCell {
    int record = 0; // key record: grid slot, or 78 + lock position
    bool lock = false;
    MmRect rect;
};

// The model's keys and lock positions as the window places them (dialog units).
std::vector<SheetCell> CellsInDialogUnits(const ModelProfile& profile);

// Where the keys go for one cell size, in millimetres from the keys' top-left corner.
class SheetPlacement {
public:
    SheetPlacement(const std::vector<SheetCell>& cells, double cellMm);

    MmRect Placed(const MmRect& units) const;
    const MmRect& Keys() const { return keys_; }
    double SheetWidth() const { return keys_.width; }
    double SheetHeight() const { return keys_.height + kTitleMm + kNoteMm; }

private:
    MmRect units_;
    double sizeScale_;
    double placeScale_;
    MmRect keys_;
};

// Whether a sheet fits inside the margins of a portrait A4 page.
bool FitsPortrait(double widthMm, double heightMm);

// Whether it fits in either orientation.
bool FitsOnA4(double widthMm, double heightMm);

// The largest cell with which the model's sheet still fits on an A4 page (in either
// orientation), rounded down to a tenth of a millimetre: what a user may ask for. It differs by
// model (the Tallow's wide keyboard fits the least).
double MaxCellMm(const ModelProfile& profile);

// A length in millimetres to a tenth, without a trailing ".0": "19.6", "5".
std::string MillimetreText(double mm);

// "5 to 19.6 mm": the cells the model's sheet takes.
std::string CellRangeText(const ModelProfile& profile);

} // namespace kit::print
