#include "ui/platform/ReportListView.h"

#include <QHeaderView>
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
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void ReportListView::AddColumn(const QString& header, Qt::Alignment alignment, int width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    auto* headerItem = new QTableWidgetItem(header);
    headerItem->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, headerItem);
    setColumnWidth(column, width);
    alignments_.append(alignment);
}

void ReportListView::InsertRow(int row) {
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(alignments_.value(column, Qt::AlignLeft) | Qt::AlignVCenter);
        setItem(row, column, item);
    }
}

void ReportListView::SetItemText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    }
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
        scrollToItem(cell);
    }
}

int ReportListView::HitRow(const QPoint& viewportPoint) const {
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
        emit RowRightClicked(HitRow(event->position().toPoint()), event->globalPosition().toPoint());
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

} // namespace kit
