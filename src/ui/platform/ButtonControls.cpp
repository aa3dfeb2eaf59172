/*
 * Turns a template control into a Qt button according to its kind and connects its click to the
 * dialog's callback with the control's ID.
 */
#include "ui/platform/ButtonControls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kit {
namespace {

QAbstractButton* NewButton(const DialogControl& control, QWidget* surface) {
    const QString& kind = control.kind;
    if (kind == u"default") {
        auto* button = new QPushButton(control.text, surface);
        button->setDefault(true);
        return button;
    }
    if (kind == u"check") {
        return new QCheckBox(control.text, surface);
    }
    if (kind == u"autoradio") {
        return new QRadioButton(control.text, surface);
    }
    return nullptr;
}

} // namespace

QWidget* CreateButtonControl(const DialogControl& control, QWidget* surface, const std::function<void(int)>& onClick) {
    QAbstractButton* button = NewButton(control, surface);
    // A button with ID -1 gets no connection, so it runs no command. With the button as context
    // object, the connection ends when the button is destroyed.
    if (button != nullptr && control.id != -1) {
        QObject::connect(button, &QAbstractButton::clicked, button, [onClick, id = control.id] { onClick(id); });
    }
    return button;
}

} // namespace kit
