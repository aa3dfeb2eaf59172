#include "ui/controls/CKeyCapCtrl.h"

#include "res/ResourceIds.h"
#include "ui/controls/FocusFrame.h"
#include "ui/platform/Pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <qdrawutil.h>

namespace kit {
namespace {

// The parts of the cap picture that keep their size when it is stretched: the rounded corners
// and the sides, and the deeper front band below the top face.
constexpr QMargins kFixedBorder(7, 7, 7, 9);
// The top face within the cap, where the legend goes: the front band is not part of it.
constexpr QMargins kTopFace(2, 1, 2, 5);
// Two-line legends (a shifted character over its unshifted one, "Page" over "Up") are set
// smaller, as on a key cap, so that both lines fit the top face of a standard key.
constexpr qreal kTwoLineScale = 0.8;

constexpr QRgb kLegendColour = 0xFDFDFD;
constexpr QRgb kDisabledLegendColour = 0x7C8288;

} // namespace

CKeyCapCtrl::CKeyCapCtrl(int controlId, const QString& legend, QWidget* parent)
    : QAbstractButton(parent), controlId_(controlId), legend_(legend) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString(legend).replace(u'\n', u' '));
    if (legend.contains(u'\n')) {
        QFont smaller = font();
        smaller.setPointSizeF(smaller.pointSizeF() * kTwoLineScale);
        setFont(smaller);
    }
}

QSize CKeyCapCtrl::sizeHint() const {
    return Pictures::Size(res::pictures::kBoardKeyNormal);
}

int CKeyCapCtrl::FacePicture() const {
    if (!isEnabled()) {
        return res::pictures::kBoardKeyDisabled;
    }
    if (isDown()) {
        return res::pictures::kBoardKeyPressed;
    }
    return mouseInside_ ? res::pictures::kBoardKeyHover : res::pictures::kBoardKeyNormal;
}

void CKeyCapCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap face = Pictures::Load(FacePicture());
    if (!face.isNull()) {
        qDrawBorderPixmap(&painter, rect(), kFixedBorder, face);
    }
    QRect text = rect().marginsRemoved(kTopFace);
    if (isDown()) {
        text.translate(0, 1); // the legend sinks with the pressed cap
    }
    painter.setPen(QColor::fromRgb(isEnabled() ? kLegendColour : kDisabledLegendColour));
    painter.drawText(text, Qt::AlignCenter, legend_);
    if (hasFocus()) {
        DrawFocusFrame(painter, rect().marginsRemoved(kTopFace));
    }
}

void CKeyCapCtrl::keyPressEvent(QKeyEvent* event) {
    // Enter would otherwise reach the dialog, which gives it to no button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CKeyCapCtrl::enterEvent(QEnterEvent* event) {
    mouseInside_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CKeyCapCtrl::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kit
