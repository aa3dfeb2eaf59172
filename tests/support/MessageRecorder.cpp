/*
 * Keeps posted WindowMessageEvents in arrival order for tests to query. Posted events reach
 * event() once an event loop runs, which WaitFor() sees to, so Result() and Count() tell only what
 * has been delivered so far.
 */
#include "MessageRecorder.h"

#include "ui/device/DeviceMessages.h"
#include "ui/platform/WindowMessage.h"

#include <QTest>

namespace kit::test {

bool MessageRecorder::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::EventType()) {
        const auto* message = static_cast<WindowMessageEvent*>(event);
        messages.emplace_back(message->message(), message->wParam());
        if (onMessage) {
            onMessage(message->message(), message->wParam());
        }
        return true;
    }
    return QObject::event(event);
}

bool MessageRecorder::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(done, static_cast<int>(limit.count()));
}

std::optional<int> MessageRecorder::Result() const {
    for (const auto& [message, wParam] : messages) {
        if (message == UM_TRANSFER_RESULT) {
            return static_cast<int>(wParam);
        }
    }
    return std::nullopt;
}

int MessageRecorder::Count(int message) const {
    int n = 0;
    for (const auto& entry : messages) {
        n += entry.first == message ? 1 : 0;
    }
    return n;
}

std::optional<int> MessageRecorder::WaitForResult(std::chrono::milliseconds limit) {
    // The wait's own outcome can be dropped, as Result() is empty after a timeout. Nothing here
    // clears messages, so a second call returns the same first result at once.
    WaitFor([this] { return Result().has_value(); }, limit);
    return Result();
}

} // namespace kit::test
