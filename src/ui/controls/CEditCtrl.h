#pragma once
// A one-line edit box that posts UM_EDIT_DBLCLK (wParam: its ID) to its window when it is
// double-clicked, then selects the word as usual, or when Enter or Space is pressed in it (its
// text is edited elsewhere, so these keys ask for that editor).
#include <QLineEdit>

namespace kit {

class CEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    CEditCtrl(int controlId, QWidget* parent = nullptr);
    int ControlId() const { return controlId_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int controlId_;
};

} // namespace kit
