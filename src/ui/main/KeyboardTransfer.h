#pragma once
// Read Keyboard and Write Keyboard: the transfer of the configuration to and from the keyboard
// through the device library, with the progress box that runs until the library posts its
// result and the result box shown on top of it.
#include "ui/msgbox/CMsgBox.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

namespace kit {

class CTallowKitDlg;

class KeyboardTransfer : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its child) and handles the library's transfer messages.
    explicit KeyboardTransfer(CTallowKitDlg& dialog);

    void OnReadKeyboard();
    void OnWriteKeyboard();
    void OnTransferResult(std::intptr_t result);
    void OnTransferProgress(std::intptr_t percent);

    // The progress box of the running transfer, or nullptr.
    CMsgBox* ProgressBox() const { return progressBox_; }
    bool ReadSucceeded() const { return readSucceeded_; }

private:
    enum class Direction { None, Read, Write };

    // True when a keyboard is attached; otherwise shows the no-keyboard box and returns false.
    bool ConnectedOrShowNoDevice();
    void RunProgressBox();
    void Finish(std::vector<unsigned char>&& buffer);

    CTallowKitDlg& dialog_;
    QPointer<CMsgBox> progressBox_;
    Direction running_ = Direction::None;
    bool readSucceeded_ = false;
    bool writeSucceeded_ = false; // the running write's result, for the configurations kept
};

// Creates the dialog's KeyboardTransfer and registers its commands and messages.
KeyboardTransfer& InstallKeyboardTransfer(CTallowKitDlg& dialog);
// The dialog's KeyboardTransfer, or nullptr before it was installed.
KeyboardTransfer* FindKeyboardTransfer(const CTallowKitDlg& dialog);

} // namespace kit
