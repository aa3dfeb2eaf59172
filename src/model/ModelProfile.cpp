/*
 * Holds the constant tables of the models and answers which key records a model has and where its
 * keys, locks and dial sit in the dialog. The queries on a profile pick their geometry by its
 * model through GridOf or LocksOf. HasGridSlot is the gate for the grid: the position queries ask
 * it before they index a table, and the lists of slots and records are built from it. Lock queries
 * are bounded by lockPositions instead.
 */
#include "model/ModelProfile.h"

#include "model/KeyConfig.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace kit {

namespace {

// A slot whose place is not given by its column and row.
struct GridException {
    int slot;
    DialogPoint english;
    DialogPoint chinese;
};

// Slot s sits in column s / rowsPerColumn and row s % rowsPerColumn; slots below slotCount
// exist unless their row is rowsUsed or more or they are listed as missing.
struct GridGeometry {
    // One more than the highest slot number, not the number of keys: Sorrel has 78 here but 76
    // keys, as two slots are missing.
    int slotCount;
    // The stride of the slot numbers, which may exceed rowsUsed. Brindle counts 6 per column but
    // uses 5, so slots 5, 11, 17 and so on do not exist.
    int rowsPerColumn;
    int rowsUsed;
    std::span<const int> missingSlots;
    // Needs an entry for each column up to (slotCount - 1) / rowsPerColumn, as span indexing is
    // not checked. For Brindle 70 / 6 = 11, hence 12 entries.
    std::span<const int> columnX;
    std::span<const int> columnXChinese; // empty: the Chinese dialog uses the English columns
    std::span<const int> rowY;
    std::span<const GridException> exceptions;
};

struct LockGeometry {
    // Indexed by lock position, so it needs at least as many entries as the profile's
    // lockPositions.
    std::span<const DialogPoint> english;
    std::span<const DialogPoint> chinese; // empty: as in the English dialog
    DialogPoint dialEnglish;
    DialogPoint dialChinese;
};

// Brindle: column 0 is the rightmost; top to bottom the rows are 0, 1, 4, 3, 2.
constexpr int kBrindleColumnX[] = {388, 354, 321, 288, 255, 221, 188, 154, 120, 87, 54, 21};
// Indexed by row number, not from top to bottom: slot 8 is column 1, row 2 and lands at (354,
// 220), in the bottom row.
constexpr int kBrindleRowY[] = {92, 124, 220, 188, 156};

constexpr int kWideColumnX[] = {18, 49, 81, 111, 142, 173, 205, 235, 266, 297, 329, 359, 390};
constexpr int kWideRowY[] = {87, 115, 143, 171, 199, 227};
// 36 / 6 = 6, so these are rows 0 and 1 of column 6. The exceptions below move their neighbours
// inwards, from x 173 to 190 and from x 235 to 221.
constexpr int kSorrelMissingSlots[] = {36, 37};
// Beside the two missing slots, columns 5 and 7 of rows 0 and 1 stand closer together.
constexpr GridException kSorrelExceptions[] = {
    {30, {190, 87}, {190, 87}},
    {31, {190, 115}, {190, 115}},
    {42, {221, 87}, {221, 87}},
    {43, {221, 115}, {221, 115}},
};

constexpr int kQuillColumnX[] = {44, 79, 114, 148, 183, 218, 252, 287, 321, 356};
// The Chinese dialog has each column 10 or 11 units further left; the rows are the same.
constexpr int kQuillColumnXChinese[] = {34, 69, 103, 138, 173, 207, 242, 277, 311, 346};
constexpr int kQuillRowY[] = {87, 115, 143, 171, 199};
// Column 4 holds slot 24 on top and slots 20..23 below it.
constexpr GridException kQuillExceptions[] = {
    {24, {183, 87}, {173, 87}},   {20, {183, 115}, {173, 115}}, {21, {183, 143}, {173, 143}},
    {22, {183, 171}, {173, 171}}, {23, {183, 199}, {173, 199}},
};

constexpr GridGeometry kBrindleGrid{71, 6, 5, {}, kBrindleColumnX, {}, kBrindleRowY, {}};
constexpr GridGeometry kSorrelGrid{78, 6, 6, kSorrelMissingSlots, kWideColumnX, {}, kWideRowY, kSorrelExceptions};
constexpr GridGeometry kTallowGrid{78, 6, 6, {}, kWideColumnX, {}, kWideRowY, {}};
constexpr GridGeometry kQuillGrid{50, 5, 5, {}, kQuillColumnX, kQuillColumnXChinese, kQuillRowY, kQuillExceptions};

// Entry i is lock position i: leftwards along the lower side, then back along the upper one.
// Reordering entries would move buttons to other records.
constexpr DialogPoint kSixLocks[] = {{349, 72}, {329, 68}, {309, 64}, {309, 46}, {329, 41}, {349, 36}};
constexpr DialogPoint kQuillLocks[] = {{70, 64}, {92, 57}, {92, 43}, {71, 36}};
constexpr DialogPoint kQuillLocksChinese[] = {{66, 64}, {86, 57}, {86, 43}, {66, 36}};

constexpr LockGeometry kSixLockGeometry{kSixLocks, {}, {369, 38}, {369, 38}};
constexpr LockGeometry kQuillLockGeometry{kQuillLocks, kQuillLocksChinese, {15, 34}, {13, 33}};

// Brindle gives 6 * 84 + 3 + 1 = 508, Quill 4 * 82 + 3 + 1 = 332.
constexpr int PacketCount(int layers, int records) {
    return layers * records + kCardTrackCount + 1;
}

// The initialisers follow the field order of ModelProfile. Many neighbours are strings, so two
// swapped ones still compile. ProfileFor falls back to index 2, so a profile inserted before
// Tallow would change the fallback.
const ModelProfile kProfiles[] = {
    {Model::Brindle, "Brindle", "BrindleKit", "Brindle.dll", 6, 6, 84, PacketCount(6, 84), "BrindleKitPro",
     "BrindleKit Hepl Manual.doc", "BrindleKit帮助手册.doc", "TallowKitPro", "TallowKitPro", "1.4.0.1", "V1.4",
     "2016-07-28", "2016-08-30", "USBBrindleKit"},
    {Model::Sorrel, "Sorrel", "SorrelKit", "Sorrel.dll", 6, 6, 84, PacketCount(6, 84), "SorrelKitPro",
     "SorrelKit Hepl Manual.doc", "SorrelKit帮助手册.doc", "TallowKitPro", "TallowKitPro", "2.2.0.1", "V2.2",
     "2016-08-30", "2016-07-30", "USBSorrelKit"},
    {Model::Tallow, "Tallow", "TallowKit", "Tallow.dll", 6, 6, 84, PacketCount(6, 84), "TallowKitPro",
     "TallowKit Hepl Manual.doc", "TallowKit帮助手册.doc", "TallowKitPro", "TallowKitPro", "1.4.0.1", "V1.4",
     "2016-08-31", "2016-07-16", "USBTallowKit"},
    {Model::Quill, "Quill", "QuillKit", "Quill.dll", 4, 4, 82, PacketCount(4, 82), "QuillUSBPro",
     "QuillKit Hepl Manual.doc", "QuillKit帮助手册.doc", "TallowKitPro", "QuillU", "1.4.0.1", "V1.4", "2017-01-17",
     "2017-01-17", "USBQuillUSB"},
};

const GridGeometry& GridOf(Model model) {
    switch (model) {
    case Model::Brindle:
        return kBrindleGrid;
    case Model::Sorrel:
        return kSorrelGrid;
    case Model::Tallow:
        return kTallowGrid;
    case Model::Quill:
        return kQuillGrid;
    }
    // Reached only by a value outside the enumeration; Tallow is also the fallback of ProfileFor.
    return kTallowGrid;
}

const LockGeometry& LocksOf(Model model) {
    return model == Model::Quill ? kQuillLockGeometry : kSixLockGeometry;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool ModelProfile::HasGridSlot(int slot) const {
    const GridGeometry& grid = GridOf(model);
    // Negative slots need their own test, since -1 % 6 is -1 and would pass the row check. On
    // Brindle slot 11 fails it: 11 % 6 = 5, and only rows 0 to 4 are used.
    if (slot < 0 || slot >= grid.slotCount || slot % grid.rowsPerColumn >= grid.rowsUsed) {
        return false;
    }
    return std::find(grid.missingSlots.begin(), grid.missingSlots.end(), slot) == grid.missingSlots.end();
}

// Lower records are grid slots, the rest lock positions. On Quill record 81 is lock 3 and used,
// while 82 would be lock 4 and is not. A negative index goes to HasGridSlot, which refuses it.
bool ModelProfile::IsUsedRecord(int keyIndex) const {
    if (keyIndex < kFirstLockRecord) {
        return HasGridSlot(keyIndex);
    }
    return keyIndex - kFirstLockRecord < lockPositions;
}

std::vector<int> ModelProfile::GridSlots() const {
    std::vector<int> slots;
    for (int slot = 0; slot < kGridSlotCount; ++slot) {
        if (HasGridSlot(slot)) {
            slots.push_back(slot);
        }
    }
    return slots;
}

std::vector<int> ModelProfile::UsedRecords() const {
    std::vector<int> records;
    for (int keyIndex = 0; keyIndex < kKeyRecordCount; ++keyIndex) {
        if (IsUsedRecord(keyIndex)) {
            records.push_back(keyIndex);
        }
    }
    return records;
}

// Counts records that have a key or lock, unlike recordCount: Quill has 50 + 4 = 54 of them, but a
// recordCount of 82.
int ModelProfile::UsedRecordCount() const {
    return static_cast<int>(UsedRecords().size());
}

DialogPoint ModelProfile::GridPosition(int slot, StringSet dialog) const {
    if (!HasGridSlot(slot)) {
        return {};
    }
    const GridGeometry& grid = GridOf(model);
    const bool chinese = dialog == StringSet::Chinese;
    // Exceptions must be searched before the formula. By column and row Quill's slot 20 would sit
    // at y 87, where slot 24 is; its exception puts it at 115.
    for (const GridException& exception : grid.exceptions) {
        if (exception.slot == slot) {
            return chinese ? exception.chinese : exception.english;
        }
    }
    const std::span<const int> columns = chinese && !grid.columnXChinese.empty() ? grid.columnXChinese : grid.columnX;
    // Tallow's slot 20 is column 20 / 6 = 3, row 20 % 6 = 2, which gives (111, 143).
    return {columns[slot / grid.rowsPerColumn], grid.rowY[slot % grid.rowsPerColumn]};
}

GridCell ModelProfile::GridCellOf(int slot) const {
    if (!HasGridSlot(slot)) {
        return {};
    }
    const GridGeometry& grid = GridOf(model);
    return {slot % grid.rowsPerColumn + 1, slot / grid.rowsPerColumn + 1};
}

DialogPoint ModelProfile::LockPosition(int position, StringSet dialog) const {
    // Keeps the index inside the tables; a position the model lacks yields (0, 0).
    if (position < 0 || position >= lockPositions) {
        return {};
    }
    const LockGeometry& locks = LocksOf(model);
    const bool chinese = dialog == StringSet::Chinese && !locks.chinese.empty();
    return chinese ? locks.chinese[position] : locks.english[position];
}

DialogPoint ModelProfile::DialPosition(StringSet dialog) const {
    const LockGeometry& locks = LocksOf(model);
    return dialog == StringSet::Chinese ? locks.dialChinese : locks.dialEnglish;
}

// The reference points into the static table, so it stays valid while the program runs.
const ModelProfile& ProfileFor(Model model) {
    for (const ModelProfile& profile : kProfiles) {
        if (profile.model == model) {
            return profile;
        }
    }
    return kProfiles[2];
}

// Only the full modelName matches: "TALLOW" is found, "TallowKit" and an empty name are not.
std::optional<Model> ModelFromName(std::string_view name) {
    for (const ModelProfile& profile : kProfiles) {
        if (EqualsIgnoringCase(name, profile.modelName)) {
            return profile.model;
        }
    }
    return std::nullopt;
}

} // namespace kit
