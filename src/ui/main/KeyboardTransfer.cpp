/*
 * Runs a read or write of the keyboard as one blocking command around a modal progress box. The
 * command lends a local buffer to the device library, then waits in the box's loop, where the
 * library's messages arrive. The result handler records success in a member flag, shows its own
 * box on top and posts the close that lets the command continue. Only then is a read buffer
 * unpacked or a written configuration kept, and the library made to forget the buffer.
 */
#include "ui/main/KeyboardTransfer.h"

#include "file/DeviceImage.h"
#include "res/ResourceIds.h"
#include "ui/app/CTallowKitApp.h"
#include "ui/device/DeviceMessages.h"
#include "ui/main/CTallowKitDlg.h"
#include "ui/main/KeptKeyboardConfig.h"
#include "ui/msgbox/CMsgBox.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/UiResources.h"

#include <new>

namespace kit {
namespace {

constexpr int kFailureStyle = CMsgBox::MSGBOX_ICON_ERROR | CMsgBox::MSGBOX_OK;
constexpr int kSuccessStyle = CMsgBox::MSGBOX_ICON_EXCLAMATION | CMsgBox::MSGBOX_OK;

const char* const kObjectName = "KeyboardTransfer";

struct ResultBox {
    int text;
    int style;
};

// The default serves kWriteSucceeded: OnTransferResult replaces codes outside
// kReadFailed..kWriteSucceeded before calling this.
ResultBox ResultBoxFor(int result) {
    switch (result) {
    case kReadFailed:
        return {res::strings::kReadFailedText, kFailureStyle};
    case kReadSucceeded:
        return {res::strings::kReadSuccessText, kSuccessStyle};
    case kWriteFailed:
        return {res::strings::kWriteFailedText, kFailureStyle};
    default:
        return {res::strings::kWriteSuccessText, kSuccessStyle};
    }
}

} // namespace

KeyboardTransfer::KeyboardTransfer(CTallowKitDlg& dialog) : QObject(&dialog), dialog_(dialog) {
    setObjectName(QString::fromLatin1(kObjectName));
}

// Both failing paths have shown their box by the time this returns false, so callers simply
// return.
bool KeyboardTransfer::ConnectedOrShowNoDevice() {
    if (dialog_.DeviceConnected()) {
        return true;
    }
    if (dialog_.DeviceClosedToUser()) {
        dialog_.ShowNoAccess(); // the cable is in: connecting it is not what the user must do
        return false;
    }
    CMsgBox box(&dialog_);
    box.SetContent(UiResources::String(res::strings::kNoDeviceTitle), UiResources::String(res::strings::kNoDeviceText),
                   kFailureStyle);
    box.DoModal();
    return false;
}

void KeyboardTransfer::OnReadKeyboard() {
    // An open progress box means a transfer is still waiting further up the stack; a second one
    // would overwrite its running_ and result flags. Testing it first also keeps the no-device box
    // from appearing in mid-transfer.
    if (progressBox_ != nullptr || !ConnectedOrShowNoDevice()) {
        return;
    }
    CTallowKitApp& app = dialog_.App();
    std::vector<unsigned char> buffer;
    try {
        buffer.assign(DeviceImageBytes(app.profile), 0);
    } catch (const std::bad_alloc&) {
        return; // no memory for the image: the command ends without a word
    }
    // Cleared before the start, or true from an earlier read could let the zero-filled buffer be
    // unpacked over the configuration.
    readSucceeded_ = false;
    running_ = Direction::Read;
    // The library gets a bare pointer, so the vector must be neither resized nor destroyed before
    // Finish.
    dialog_.DeviceInterface().Read(&dialog_, buffer.data(), app.profile.packetCount);
    RunProgressBox();
    if (readSucceeded_) {
        app.Edit(StepLabel::Of(StepKind::ReadKeyboard), [&](KeyConfig& config) {
            UnpackDeviceImage(buffer, app.profile, config, [this](int keyIndex) { dialog_.refreshKey(keyIndex); });
        });
        // Has to follow the edit: it formats app.Config(), which holds the values read only from
        // then on.
        KeepKeyboardConfig(dialog_, "read");
    }
    Finish(std::move(buffer));
}

void KeyboardTransfer::OnWriteKeyboard() {
    if (progressBox_ != nullptr || !ConnectedOrShowNoDevice()) {
        return;
    }
    CTallowKitApp& app = dialog_.App();
    std::vector<unsigned char> buffer;
    try {
        buffer = PackDeviceImage(app.Config(), app.profile);
    } catch (const std::bad_alloc&) {
        return;
    }
    running_ = Direction::Write;
    writeSucceeded_ = false;
    dialog_.DeviceInterface().Write(&dialog_, buffer.data(), app.profile.packetCount);
    RunProgressBox();
    if (writeSucceeded_) {
        KeepKeyboardConfig(dialog_, "write");
    }
    Finish(std::move(buffer));
}

// Runs until the result has been shown and its box closed: only UM_MSGBOX_CLOSE ends it.
void KeyboardTransfer::RunProgressBox() {
    CMsgBox box(&dialog_);
    box.SetContent(UiResources::String(res::strings::kTransferTitle), UiResources::String(res::strings::kTransferText),
                   CMsgBox::MSGBOX_ICON_WAIT | CMsgBox::MSGBOX_PROGRESS);
    // Set before DoModal because the message handlers reach the box through this pointer while its
    // loop runs, and reset before the local box is destroyed.
    progressBox_ = &box;
    box.DoModal();
    progressBox_ = nullptr;
}

// The rvalue reference moves nothing by itself: buffer is still the caller's vector, so data() is
// the pointer the library was given.
void KeyboardTransfer::Finish(std::vector<unsigned char>&& buffer) {
    running_ = Direction::None;
    // The box may have closed on a result that was not this transfer's: the library must not
    // fill the buffer after it is released below.
    dialog_.DeviceInterface().ForgetBuffer(buffer.data());
    buffer.clear();
}

void KeyboardTransfer::OnTransferResult(std::intptr_t wParam) {
    int result = static_cast<int>(wParam);
    if (result < kReadFailed || result > kWriteSucceeded) {
        // Not a result the library gives: report the running transfer as failed; with none
        // running there is nothing to report.
        if (running_ == Direction::None) {
            return;
        }
        // For example, an out-of-range code during a read becomes kReadFailed, so the box and the
        // flag both report a failed read.
        result = running_ == Direction::Read ? kReadFailed : kWriteFailed;
    }
    // A read result is recorded whatever is running, and OnReadKeyboard clears it before the next
    // read; a write result counts only while a write runs.
    if (result == kReadFailed || result == kReadSucceeded) {
        readSucceeded_ = result == kReadSucceeded;
    } else if (running_ == Direction::Write) {
        writeSucceeded_ = result == kWriteSucceeded;
    }

    const ResultBox content = ResultBoxFor(result);
    CMsgBox box(&dialog_);
    box.SetContent(UiResources::String(res::strings::kTransferTitle), UiResources::String(content.text), content.style);
    box.DoModal();
    // Checked after the result box has closed, since its loop may have outlasted the progress box.
    // The posted message ends that box's DoModal, and the waiting command goes on.
    if (progressBox_ != nullptr) {
        progressBox_->PostMessage(UM_MSGBOX_CLOSE);
    }
}

void KeyboardTransfer::OnTransferProgress(std::intptr_t percent) {
    // Progress that arrives with no box open is dropped.
    if (progressBox_ != nullptr) {
        progressBox_->PostMessage(UM_MSGBOX_PROGRESS, percent);
    }
}

KeyboardTransfer& InstallKeyboardTransfer(CTallowKitDlg& dialog) {
    // The dialog owns the object as its QObject parent, so the handlers below can hold the bare
    // pointer.
    auto* transfer = new KeyboardTransfer(dialog);
    dialog.Commands().Set(res::commands::kReadKeyboard, [transfer] { transfer->OnReadKeyboard(); });
    dialog.Commands().Set(res::commands::kWriteKeyboard, [transfer] { transfer->OnWriteKeyboard(); });
    dialog.OnMessage(UM_TRANSFER_RESULT,
                     [transfer](std::intptr_t result, std::intptr_t) { transfer->OnTransferResult(result); });
    dialog.OnMessage(UM_TRANSFER_PROGRESS,
                     [transfer](std::intptr_t percent, std::intptr_t) { transfer->OnTransferProgress(percent); });
    return *transfer;
}

KeyboardTransfer* FindKeyboardTransfer(const CTallowKitDlg& dialog) {
    // Matches the object name set in the constructor, among the dialog's direct children only.
    return dialog.findChild<KeyboardTransfer*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

} // namespace kit
