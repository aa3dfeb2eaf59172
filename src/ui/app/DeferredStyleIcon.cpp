/*
 * Puts off asking a style for a standard icon until something needs it. Every drawing and
 * measuring call goes through Icon(), which asks the style once and keeps the answer for later
 * calls.
 */
#include "ui/app/DeferredStyleIcon.h"

#include <QStyleOption>

namespace kit {

DeferredStyleIcon::DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
    : style_(style), which_(which), direction_(direction) {}

const QIcon& DeferredStyleIcon::Icon() {
    // If the style has been destroyed, the QPointer is null and the empty icon is returned. asked_
    // is set before the call, so even an empty answer is not asked for again.
    if (!asked_ && style_ != nullptr) {
        asked_ = true;
        QStyleOption option;
        option.direction = direction_;
        icon_ = style_->standardIcon(which_, &option);
    }
    return icon_;
}

void DeferredStyleIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredStyleIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().pixmap(size, 1.0, mode, state); // QIcon has already applied the screen's scale to `size`
}

QSize DeferredStyleIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Icon().actualSize(size, mode, state);
}

QList<QSize> DeferredStyleIcon::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return Icon().availableSizes(mode, state);
}

QIconEngine* DeferredStyleIcon::clone() const {
    // The copy starts unasked and fetches its own icon when first used.
    return new DeferredStyleIcon(style_, which_, direction_);
}

} // namespace kit
