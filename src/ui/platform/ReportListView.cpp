/*
 * Sets up a QTableWidget as a read-only report list and turns mouse and key input into two signals
 * that carry a row. Columns have to be added before rows, because a new row gets items for the
 * columns that exist at that moment and text set on a cell without an item is dropped. A right
 * click does not move the selection by itself; the receiver of the signal calls MarkRow for that.
 */
#include "ui/platform/ReportListView.h"

#include "res/ResourceIds.h"
#include "ui/platform/UiResources.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kit {

ReportListView::ReportListView(QWidget* parent) : QTableWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Rows as tall as a list view's: the text and a little room, not the style's item height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With a font 15 pixels high, a row is 19 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
}

void ReportListView::AddColumn(const QString& header, Qt::Alignment alignment, int width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    auto* headerItem = new QTableWidgetItem(header);
    headerItem->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, headerItem);
    setColumnWidth(column, width);
    // Grows in step with the columns, so that the index in this list is the column number
    // InsertRow looks up.
    alignments_.append(alignment);
}

void ReportListView::InsertRow(int row) {
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(alignments_.value(column, Qt::AlignLeft) | Qt::AlignVCenter);
        // Looks redundant for a new item, but it sets the text that is read out for an empty cell.
        SetCellText(*item, QString());
        setItem(row, column, item);
    }
}

void ReportListView::SetItemText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column)) {
        SetCellText(*cell, text);
    }
}

void ReportListView::SetCellText(QTableWidgetItem& cell, const QString& text) {
    cell.setText(text);
    // An empty QVariant clears the role again, so that a cell once empty is read out by its real
    // text after it is filled.
    cell.setData(Qt::AccessibleTextRole, text.isEmpty() ? UiResources::String(res::strings::kNoCellText) : QVariant());
}

QString ReportListView::ItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void ReportListView::MarkRow(int row) {
    selectRow(row);
}

void ReportListView::ScrollToRow(int row) {
    if (QTableWidgetItem* cell = item(row, 0)) {
        // A row just inserted is not yet in the scroll bar's range, which the view updates
        // later: scrolling now would stop a row short and leave the new row cut off.
        executeDelayedItemsLayout();
        scrollToItem(cell);
    }
}

int ReportListView::HitRow(const QPoint& viewportPoint) const {
    // Only the height counts: a point to the right of the last column still hits the row at that
    // height.
    return rowAt(viewportPoint.y());
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept(); // the release reports the click
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        // The row is the one under the pointer at the release, even if the button went down on
        // another.
        emit RowRightClicked(HitRow(event->position().toPoint()), event->globalPosition().toPoint(), false);
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit RowDoubleClicked(HitRow(event->position().toPoint()));
    }
}

void ReportListView::keyPressEvent(QKeyEvent* event) {
    const int row = currentRow();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit RowDoubleClicked(row);
        return;
    }
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        // The rectangle is that of the row's first cell. Without a current row (-1) the index is
        // invalid and so is the rectangle, and the menu position falls back to the viewport's top
        // left corner.
        const QRect rowRect = visualRect(model()->index(row, 0));
        emit RowRightClicked(row, viewport()->mapToGlobal(rowRect.isValid() ? rowRect.center() : QPoint()), true);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace kit
