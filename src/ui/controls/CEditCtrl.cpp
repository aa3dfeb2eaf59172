#include "ui/controls/CEditCtrl.h"

#include "device/WindowMessage.h"
#include "ui/platform/UiMessages.h"

#include <QMouseEvent>

namespace kit {

CEditCtrl::CEditCtrl(int controlId, QWidget* parent) : QLineEdit(parent), controlId_(controlId) {}

void CEditCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        PostWindowMessage(window(), UM_EDIT_DBLCLK, controlId_);
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace kit
