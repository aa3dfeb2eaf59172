#pragma once
// The frame drawn inside a picture button that has the keyboard focus: a dotted white line, which
// shows on the dark key faces where the style's own focus frame would not.
#include <QPainter>
#include <QRect>

namespace kit {

inline void DrawFocusFrame(QPainter& painter, const QRect& rect) {
    constexpr int kInset = 2;
    painter.save();
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
    painter.restore();
}

} // namespace kit
