#include "ui/platform/ArrowNavigation.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace kit {
namespace {

// How far `to` lies from `from` along the arrow's direction and across it; nullopt-like -1 when
// it does not lie that way at all. The distance across counts more, so that a key in the same
// row or column wins over a nearer one beside it.
int Distance(const QRect& from, const QRect& to, int arrowKey) {
    const QPoint a = from.center();
    const QPoint b = to.center();
    int along = 0;
    int across = 0;
    switch (arrowKey) {
    case Qt::Key_Left:
        along = a.x() - b.x();
        across = std::abs(a.y() - b.y());
        break;
    case Qt::Key_Right:
        along = b.x() - a.x();
        across = std::abs(a.y() - b.y());
        break;
    case Qt::Key_Up:
        along = a.y() - b.y();
        across = std::abs(a.x() - b.x());
        break;
    case Qt::Key_Down:
        along = b.y() - a.y();
        across = std::abs(a.x() - b.x());
        break;
    default:
        return -1;
    }
    if (along <= 0) {
        return -1;
    }
    constexpr int kAcrossWeight = 3;
    return along + kAcrossWeight * across;
}

bool Reachable(const QAbstractButton* button) {
    return button->isEnabled() && button->isVisible();
}

} // namespace

void ArrowNavigation::Add(QAbstractButton* button) {
    buttons_.push_back(button);
    button->installEventFilter(this);
    button->setFocusPolicy(stop_ == nullptr ? Qt::TabFocus : Qt::NoFocus);
    if (stop_ == nullptr) {
        stop_ = button;
    }
}

void ArrowNavigation::ResetStop() {
    const auto first = std::find_if(buttons_.begin(), buttons_.end(),
                                    [](const QAbstractButton* button) { return button->isEnabled(); });
    if (first != buttons_.end()) {
        MoveStop(*first);
    }
}

void ArrowNavigation::MoveStop(QAbstractButton* to) {
    if (stop_ != nullptr && stop_ != to) {
        stop_->setFocusPolicy(Qt::NoFocus);
    }
    stop_ = to;
    stop_->setFocusPolicy(Qt::TabFocus);
}

QAbstractButton* ArrowNavigation::Nearest(const QAbstractButton* from, int arrowKey) const {
    QAbstractButton* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (QAbstractButton* button : buttons_) {
        if (button == from || !Reachable(button)) {
            continue;
        }
        const int distance = Distance(from->geometry(), button->geometry(), arrowKey);
        if (distance >= 0 && distance < bestDistance) {
            best = button;
            bestDistance = distance;
        }
    }
    return best;
}

bool ArrowNavigation::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr) {
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        MoveStop(button); // Tab comes back to where the user left
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
        key->key() != Qt::Key_Down) {
        return false;
    }
    if (QAbstractButton* next = Nearest(button, key->key())) {
        next->setFocus(Qt::OtherFocusReason);
    }
    return true; // at the edge the focus stays: arrows never leave the set
}

} // namespace kit
