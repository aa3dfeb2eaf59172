#pragma once
// A one-line edit box that posts UM_EDIT_DBLCLK (wParam: its ID) to its window when it is
// double-clicked, then selects the word as usual.
#include <QLineEdit>

namespace kit {

class CEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    CEditCtrl(int controlId, QWidget* parent = nullptr);
    int ControlId() const { return controlId_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int controlId_;
};

} // namespace kit
