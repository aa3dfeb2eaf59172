/*
 * Answers which key records a keyboard model has and where its keys, lock positions and dial sit
 * in the dialogs, from the table of profiles. Grid slots are numbered down each column, so
 * dividing by rowsPerColumn gives the column and the remainder the row. HasGridSlot is the test
 * that the other grid queries rest on, and IsUsedRecord extends it to the lock records. ProfileFor
 * and ModelFromName select a profile by enumerator or by name.
 */
#include "model/ModelProfile.h"

#include "model/KeyConfig.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <span>

namespace kit {

namespace {

// One packet per layer of each record, one per card track and one more: 6 layers and 84 records
// give 504 + 3 + 1 = 508.
constexpr int PacketCount(int layers, int records) {
    return layers * records + kCardTrackCount + 1;
}

#include "model/ModelRows.inc"

// Checks the number of rows only; ProfileFor also depends on their order.
static_assert(std::size(kProfiles) == kAllModels.size());

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char may
               // hold, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool ModelProfile::HasGridSlot(int slot) const {
    if (slot < 0 || slot >= grid.slotCount || slot % grid.rowsPerColumn >= grid.rowsUsed) {
        return false;
    }
    return std::find(grid.missingSlots.begin(), grid.missingSlots.end(), slot) == grid.missingSlots.end();
}

// Negative indexes go to HasGridSlot, which refuses them. With 3 lock positions, records 78 to 80
// count as used.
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

int ModelProfile::UsedRecordCount() const {
    return static_cast<int>(UsedRecords().size());
}

DialogPoint ModelProfile::GridPosition(int slot, StringSet dialog) const {
    if (!HasGridSlot(slot)) {
        return {};
    }
    const bool chinese = dialog == StringSet::Chinese;
    // A slot listed as an exception has its own point and bypasses the column and row tables.
    for (const GridException& exception : grid.exceptions) {
        if (exception.slot == slot) {
            return chinese ? exception.chinese : exception.english;
        }
    }
    // Only the column positions can differ for the Chinese dialog; without a table of their own
    // they are the common ones, and the rows are shared.
    const std::span<const int> columns = chinese && !grid.columnXChinese.empty() ? grid.columnXChinese : grid.columnX;
    return {columns[slot / grid.rowsPerColumn], grid.rowY[slot % grid.rowsPerColumn]};
}

GridCell ModelProfile::GridCellOf(int slot) const {
    if (!HasGridSlot(slot)) {
        return {};
    }
    // Counted from 1, row before column: with 6 rows per column, slot 13 is row 2, column 3.
    return {slot % grid.rowsPerColumn + 1, slot / grid.rowsPerColumn + 1};
}

DialogPoint ModelProfile::LockPosition(int position, StringSet dialog) const {
    if (position < 0 || position >= lockPositions) {
        return {};
    }
    // An empty Chinese table means that the English positions serve both dialogs.
    const bool chinese = dialog == StringSet::Chinese && !locks.chinese.empty();
    return chinese ? locks.chinese[position] : locks.english[position];
}

DialogPoint ModelProfile::DialPosition(StringSet dialog) const {
    return dialog == StringSet::Chinese ? locks.dialChinese : locks.dialEnglish;
}

const ModelProfile& ProfileFor(Model model) {
    // The rows are made in the enumeration's order.
    return kProfiles[static_cast<std::size_t>(model)];
}

std::optional<Model> ModelFromName(std::string_view name) {
    for (const ModelProfile& profile : kProfiles) {
        if (EqualsIgnoringCase(name, profile.modelName)) {
            return profile.model;
        }
    }
    return std::nullopt;
}

} // namespace kit
