#pragma once
// How the key set board shows values in its lists: one row a value with its number, its name
// and its stored number (value + 1), and on the key setting list the layer. Rows are shown in
// sequence order, so that the Shift and Caps state is walked one value at a time: a Shift row
// toggles the shift state, a Caps row the caps state, before its own name is chosen.
#include "model/KeyValue.h"

#include <QString>

namespace kit {

struct KeyValueCatalogue;
class ReportListView;

class SequenceListDisplay {
public:
    explicit SequenceListDisplay(const KeyValueCatalogue& catalogue) : catalogue_(catalogue) {}

    // Gives a list its columns: Num, Key Code, Key Value and, with `withLayer`, Layer.
    static void AddColumns(ReportListView& list, bool withLayer);

    // Starts the walk again from "no Shift, no Caps".
    void Restart() { shiftShown_ = capsShown_ = false; }
    bool ShiftShown() const { return shiftShown_; }
    bool CapsShown() const { return capsShown_; }

    // Shows `value` as row `row`: a new row when `insert`, else the existing row rewritten.
    // `layer` is the Layer column's text (left empty when the list has no such column or the
    // text is empty).
    void ShowRow(ReportListView& list, int row, bool insert, KeyValue value, const QString& layer);

private:
    const KeyValueCatalogue& catalogue_;
    bool shiftShown_ = false;
    bool capsShown_ = false;
};

} // namespace kit
