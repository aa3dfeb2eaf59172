#pragma once
// Numbered window messages, posted as Qt events. A window handles them in the order they were
// posted, from whichever event loop runs (also nested modal loops). Posting is thread-safe:
// the device library posts from its worker thread.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

namespace kit {

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam)
        : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

    // The message's number and parameters, named as window messages name them.
    int message() const { return message_; }
    std::intptr_t wParam() const { return wParam_; }
    std::intptr_t lParam() const { return lParam_; }

    // The Qt event type of every window message, registered once.
    static QEvent::Type EventType() {
        static const auto kType = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kType;
    }

private:
    int message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};

// Queues the message for window; safe from any thread. The window must outlive the post.
inline void PostWindowMessage(QObject* window, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) {
    if (window != nullptr) {
        QCoreApplication::postEvent(window, new WindowMessageEvent(message, wParam, lParam));
    }
}

} // namespace kit
