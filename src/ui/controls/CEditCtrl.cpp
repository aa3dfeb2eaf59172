/*
 * Turns a left double-click, or Enter or Space in a read-only box, into one message to the
 * top-level window, and leaves other input to QLineEdit.
 */
#include "ui/controls/CEditCtrl.h"

#include "ui/platform/UiMessages.h"
#include "ui/platform/WindowMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kit {

CEditCtrl::CEditCtrl(int controlId, QWidget* parent) : QLineEdit(parent), controlId_(controlId) {}

void CEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        PostWindowMessage(window(), UM_EDIT_DBLCLK, controlId_);
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void CEditCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only when read-only: in an editable box Space must still type a space.
    if (isReadOnly() && event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        PostWindowMessage(window(), UM_EDIT_DBLCLK, controlId_);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kit
