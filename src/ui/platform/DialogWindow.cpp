#include "ui/platform/DialogWindow.h"

#include "ui/platform/DialogFont.h"
#include "ui/platform/UiMessages.h"

#include <QTimer>

namespace kit {
namespace {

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

// The dialog's own font, not the application's: dialog units and every control follow the font
// the dialog draws with, whatever a platform theme does to the application's font afterwards.
DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent), units_(ApplyDialogFont(*this)) {}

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

void DialogWindow::CreateControls(const ControlFactoryTable& factories, const DialogTemplate& dialogTemplate,
                                  QWidget* surface, int yOffset) {
    const CommandSink onCommand = [this](int id) { Commands().Dispatch(id); };
    for (const auto& control : dialogTemplate.controls) {
        const auto factory = factories.constFind(control.kind);
        QWidget* widget = factory != factories.cend() ? (*factory)(control, surface, onCommand) : nullptr;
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

} // namespace kit
