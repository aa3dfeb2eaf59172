/*
 * Defines the list columns and fills one row per value, naming each value by the Shift and Caps
 * state that the earlier ShowRow calls left behind. Callers therefore call Restart and then show
 * the rows from the first one down.
 */
#include "ui/setting/SequenceListDisplay.h"

#include "model/KeyValueCatalogue.h"
#include "res/ResourceIds.h"
#include "ui/platform/ReportListView.h"
#include "ui/platform/UiResources.h"

#include <array>

namespace kit {
namespace {

struct ListColumn {
    int headerString;
    Qt::Alignment alignment;
    int width; // pixels
};

// The order must match the column indexes below, and Layer must stay last because AddColumns drops
// it by leaving off the final entry.
constexpr std::array<ListColumn, 4> kColumns{{
    {res::strings::kNumberHeader, Qt::AlignLeft, 40},
    {res::strings::kKeyCodeHeader, Qt::AlignHCenter, 140},
    {res::strings::kKeyValueHeader, Qt::AlignHCenter, 80},
    {res::strings::kLayerHeader, Qt::AlignHCenter, 60},
}};
constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kStoredColumn = 2;
constexpr int kLayerColumn = 3;

} // namespace

void SequenceListDisplay::AddColumns(ReportListView& list, bool withLayer) {
    const std::size_t count = withLayer ? kColumns.size() : kColumns.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        list.AddColumn(UiResources::String(kColumns[i].headerString), kColumns[i].alignment, kColumns[i].width);
    }
}

void SequenceListDisplay::ShowRow(ReportListView& list, int row, bool insert, KeyValue value, const QString& layer) {
    // Runs for rewritten rows too, so rewriting a single row in the middle would flip the state
    // out of turn.
    if (value == kLShiftValue || value == kRShiftValue) {
        shiftShown_ = !shiftShown_;
    } else if (value == kCapsValue) {
        capsShown_ = !capsShown_;
    }
    if (insert) {
        list.InsertRow(row);
    }
    list.SetItemText(row, kNumberColumn, QString::number(row));
    list.SetItemText(row, kNameColumn, QString::fromStdString(catalogue_.KeyNameFor(value, shiftShown_, capsShown_)));
    // Value 0 is shown as 1.
    list.SetItemText(row, kStoredColumn, QString::number(value + 1));
    // Layer has index 3, so it exists only in a list with at least 4 columns.
    if (list.columnCount() > kLayerColumn) {
        list.SetItemText(row, kLayerColumn, layer);
    }
}

} // namespace kit
