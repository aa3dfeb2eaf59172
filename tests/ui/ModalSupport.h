#pragma once
// Driving modal dialogs from a test: find the dialog that comes up in a nested modal loop and
// act on it, and click controls as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace kit::test {

// Once a dialog of type T is the active modal widget, runs `action` on it (from the event
// loop of its own modal run). Gives up after `timeoutMs`, failing the test unless `mayNotCome`,
// and closes any modal window then so that the run under test can end.
template <class T> void OnNextModal(std::function<void(T&)> action, int timeoutMs = 5000, bool mayNotCome = false) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action = std::move(action), timeoutMs, mayNotCome] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(*dialog);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (!mayNotCome) {
                ADD_FAILURE() << "the expected modal dialog did not come up";
            }
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
        }
    });
    timer->start();
}

// A click near the left end of a control, where a check box or radio button has its mark and
// a push button its face.
inline void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                      QPoint(std::min(8, control->width() / 2), control->height() / 2));
}

} // namespace kit::test
