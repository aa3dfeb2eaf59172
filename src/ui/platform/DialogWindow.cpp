#include "ui/platform/DialogWindow.h"

#include "ui/controls/CEditCtrl.h"
#include "ui/controls/CPictureCtrl.h"
#include "ui/platform/ButtonControls.h"
#include "ui/platform/ReportListView.h"
#include "ui/platform/UiMessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace kit {
namespace {

// A radio button that a click does not tick: only the program sets it (the platform's
// "not automatic" radio button).
class ManualRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

// The kinds of control that show no text of their own to be named by.
bool ShowsNoLabel(const QString& kind) {
    return kind == u"combo" || kind == u"list" || kind == u"memo" || kind == u"edit";
}

// The text of the innermost titled group box around a control, or an empty text.
QString EnclosingGroupTitle(const DialogTemplate& dialogTemplate, const DialogControl& control) {
    const DialogControl* best = nullptr;
    for (const auto& group : dialogTemplate.controls) {
        if (group.kind != u"group" || group.text.isEmpty() || !group.units.contains(control.units)) {
            continue;
        }
        if (best == nullptr || best->units.contains(group.units)) {
            best = &group;
        }
    }
    return best != nullptr ? best->text : QString();
}

} // namespace

DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent), units_(font()) {}

void DialogWindow::RegisterControl(int id, QWidget* control) {
    if (control != nullptr) {
        controls_.insert(id, control);
    }
}

void DialogWindow::PostClose() {
    QTimer::singleShot(0, this, [this] { close(); });
}

void DialogWindow::reject() {
    done(IDCANCEL);
}

bool DialogWindow::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::EventType()) {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        const auto found = messages_.find(message->message());
        if (found != messages_.end() && found->second) {
            const MessageHandler handler = found->second;
            handler(message->wParam(), message->lParam());
        } else {
            OnUnhandledMessage(message->message(), message->wParam(), message->lParam());
        }
        return true;
    }
    return QDialog::event(event);
}

void DialogWindow::OnUnhandledMessage(int, std::intptr_t, std::intptr_t) {}

void DialogWindow::CreateControls(const DialogTemplate& dialogTemplate, QWidget* surface, int yOffset) {
    for (const auto& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, surface);
        if (widget == nullptr) {
            continue;
        }
        NameByGroup(dialogTemplate, control, *widget);
        QRect geometry = units_.Rect(control.units).translated(0, yOffset);
        if (control.kind == u"combo") {
            geometry.setHeight(widget->sizeHint().height()); // the template's height includes the list
        }
        widget->setGeometry(geometry);
        if (control.id != -1) {
            RegisterControl(control.id, widget);
        }
    }
}

// A screen reader names a box or list by the group box that holds it, as a sighted user reads
// the group's title; a dialog may give a more precise name afterwards.
void DialogWindow::NameByGroup(const DialogTemplate& dialogTemplate, const DialogControl& control, QWidget& widget) {
    if (ShowsNoLabel(control.kind)) {
        widget.setAccessibleName(EnclosingGroupTitle(dialogTemplate, control));
    }
}

QWidget* DialogWindow::CreateControl(const DialogControl& control, QWidget* surface) {
    if (QWidget* button = CreateButtonControl(control, surface, [this](int id) { Commands().Dispatch(id); })) {
        return button;
    }
    const QString& kind = control.kind;
    if (kind == u"group") {
        return new QGroupBox(control.text, surface);
    }
    if (kind == u"text" || kind == u"icon" || kind == u"band") {
        auto* label = new QLabel(control.text, surface);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    if (kind == u"picture") {
        return new CPictureCtrl(surface);
    }
    if (kind == u"combo") {
        return new QComboBox(surface);
    }
    if (kind == u"memo") {
        auto* memo = new QPlainTextEdit(surface);
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return memo;
    }
    if (kind == u"list") {
        return new ReportListView(surface);
    }
    if (kind == u"button") {
        auto* button = new QPushButton(control.text, surface);
        button->setAutoDefault(false); // Enter presses no button unless the dialog says so
        return button;
    }
    if (kind == u"radio") {
        auto* radio = new ManualRadioButton(control.text, surface);
        radio->setAutoExclusive(false);
        return radio;
    }
    if (kind == u"edit") {
        auto* edit = new CEditCtrl(control.id, surface);
        edit->setReadOnly(true);
        return edit;
    }
    return nullptr;
}

} // namespace kit
