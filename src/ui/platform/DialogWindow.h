#pragma once
// The base of the program's dialogs: controls found by their numbered ID, numbered messages
// handled in the order they were posted (also from nested modal loops), commands dispatched
// through one table, geometry in dialog units of the dialog font, and modal runs with results.
#include "ui/platform/CommandTable.h"
#include "ui/platform/ControlFactory.h"
#include "ui/platform/DialogTemplate.h"
#include "ui/platform/DialogUnits.h"
#include "ui/platform/WindowMessage.h"

#include <QDialog>
#include <QHash>

#include <cstdint>
#include <functional>
#include <map>

namespace kit {

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(std::intptr_t wParam, std::intptr_t lParam)>;

    explicit DialogWindow(QWidget* parent = nullptr);

    // The control with this ID, or nullptr.
    QWidget* Control(int id) const { return controls_.value(id); }
    template <class T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    void RegisterControl(int id, QWidget* control);

    void OnMessage(int message, MessageHandler handler) { messages_[message] = std::move(handler); }
    void PostMessage(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) {
        PostWindowMessage(this, message, wParam, lParam);
    }
    CommandTable& Commands() { return commands_; }
    const CommandTable& Commands() const { return commands_; }

    const DialogUnits& Units() const { return units_; }

    // Runs the dialog modally and returns the result given to done() (IDCANCEL for Esc/close).
    int DoModal() { return exec(); }
    // Asks the dialog to close from the event loop, as a posted close request would.
    void PostClose();

    // Creates the template's controls on `surface` with the factories of their kinds, shifted
    // down by yOffset pixels, and registers each by its ID (the unnamed ones, ID -1, are created
    // but not registered). A click on a self-acting button runs the command of its ID.
    void CreateControls(const ControlFactoryTable& factories, const DialogTemplate& dialogTemplate, QWidget* surface,
                        int yOffset = 0);

    void reject() override;

protected:
    bool event(QEvent* event) override;
    // Called for a message without a handler; the default does nothing.
    virtual void OnUnhandledMessage(int message, std::intptr_t wParam, std::intptr_t lParam);

private:
    static void NameByGroup(const DialogTemplate& dialogTemplate, const DialogControl& control, QWidget& widget);

    DialogUnits units_;
    QHash<int, QWidget*> controls_;
    std::map<int, MessageHandler> messages_;
    CommandTable commands_;
};

} // namespace kit
