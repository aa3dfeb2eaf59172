#pragma once
// A receiver of one keyboard transfer's messages from the device library: the library posts
// progress and the result to a QObject, and kitctl's single and fleet writes both want just
// those two, in the order posted, on the thread running the event loop.
#include "device/DeviceMessages.h"
#include "device/WindowMessage.h"

#include <QObject>

namespace kit::ctl {

class TransferListener : public QObject {
protected:
    // percent: how much of the transfer the keyboard has taken (0..100).
    virtual void OnTransferProgress(int percent) = 0;
    // result: one of the kRead.../kWrite... results of DeviceMessages.h.
    virtual void OnTransferResult(int result) = 0;

    bool event(QEvent* event) override {
        if (event->type() != WindowMessageEvent::EventType()) {
            return QObject::event(event);
        }
        const auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->message() == UM_TRANSFER_PROGRESS) {
            OnTransferProgress(static_cast<int>(message->wParam()));
        } else if (message->message() == UM_TRANSFER_RESULT) {
            OnTransferResult(static_cast<int>(message->wParam()));
        }
        return true;
    }
};

} // namespace kit::ctl
