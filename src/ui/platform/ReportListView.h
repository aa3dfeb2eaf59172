#pragma once
// A list view in report style: columns with headers, rows of texts, single selection of whole
// rows and grid lines. Right clicks and double clicks are reported with the row they hit
// (-1 beside the rows), as the platform's list notifications carry it. From the keyboard, Enter
// on the current row counts as its double click and the menu key or Shift+F10 as its right
// click; Tab leaves the list (the arrow keys move between rows). An empty cell is read out as
// "none".
#include <QTableWidget>

namespace kit {

class ReportListView : public QTableWidget {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    // Appends a column with its header text, alignment and width in pixels.
    void AddColumn(const QString& header, Qt::Alignment alignment, int width);
    // Inserts an empty row at `row` (every column gets an item with the column's alignment).
    void InsertRow(int row);
    void SetItemText(int row, int column, const QString& text);
    QString ItemText(int row, int column) const;
    // Selects `row` so that the user sees which row a menu acts on.
    void MarkRow(int row);
    void ScrollToRow(int row);
    // The row under a point of the viewport; -1 beside the rows.
    int HitRow(const QPoint& viewportPoint) const;

signals:
    // fromKeyboard: asked for with the menu key or Shift+F10 rather than a right click.
    void RowRightClicked(int row, const QPoint& globalPosition, bool fromKeyboard);
    void RowDoubleClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void SetCellText(QTableWidgetItem& cell, const QString& text);

    QList<Qt::Alignment> alignments_;
};

} // namespace kit
