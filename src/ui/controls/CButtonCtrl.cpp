/*
 * Draws a picture button with a multi-line caption and reports pointer, focus and menu-key
 * activity to its top-level window as messages carrying the control's ID. Mouse events keep
 * mouseInside_ up to date; it picks the face to draw and pairs each mouse leave with an earlier
 * hover. Painting works from the pictures SetBitmaps loaded and from the lines VisibleLines
 * derives anew each time from the caption, font and size. Plain clicks are left to
 * QAbstractButton.
 */
#include "ui/controls/CButtonCtrl.h"

#include "ui/controls/FocusFrame.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiMessages.h"
#include "ui/platform/WindowMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace kit {
namespace {

constexpr QRgb kCaptionColour = 0xFFFFFF;
constexpr QRgb kDisabledCaptionColour = 0xC0C0C0;
constexpr int kCaptionLeft = 4;

QString AsOneLine(QString line) {
    return line.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

CButtonCtrl::CButtonCtrl(int controlId, QWidget* parent) : QAbstractButton(parent), controlId_(controlId) {
    // Moves must arrive with no button held, since mouseMoveEvent is where entering is noticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

bool CButtonCtrl::SetBitmaps(int normalId, int pressedId, int hoverId) {
    // On failure normal_ is left null, so HasFaces turns false and sizeHint falls back to its
    // fixed size.
    normal_ = Pictures::Load(normalId, kTransparentWhite);
    if (normal_.isNull()) {
        return false;
    }
    pressed_ = Pictures::Load(pressedId, kTransparentWhite);
    hover_ = Pictures::Load(hoverId, kTransparentWhite);
    update();
    return true;
}

void CButtonCtrl::SetCaption(const QString& caption) {
    if (caption != caption_) {
        caption_ = caption;
        update();
    }
}

QSize CButtonCtrl::sizeHint() const {
    return normal_.isNull() ? QSize(44, 50) : NormalSize();
}

QStringList CButtonCtrl::SplitCaption(const QString& caption, int maxLines) {
    QStringList lines;
    QString rest = caption;
    // Collects up to one line more than fits, which is how the overflow below is noticed. With
    // maxLines 2, "A\r\nB\r\nC" gives three lines, is cut to A and B, and ends as "A", "...".
    while (!rest.isEmpty() && lines.size() <= maxLines) {
        const qsizetype at = rest.indexOf(QStringLiteral("\r\n"));
        // A break at position 0 fails this test, so the whole rest becomes one line: "A\r\n\r\nB"
        // gives "A" and "\r\nB", whose break AsOneLine later turns into spaces.
        if (at > 0) {
            lines.append(rest.left(at));
            rest = rest.mid(at + 2);
        } else {
            lines.append(rest);
            rest.clear();
        }
    }
    if (lines.size() > maxLines) {
        // The clamp covers a button too low for even one line, where the result is empty.
        lines = lines.mid(0, std::max(maxLines, 0));
        if (!lines.isEmpty()) {
            lines.last() = QStringLiteral("...");
        }
    }
    return lines;
}

int CButtonCtrl::MaxLines() const {
    // Two pixels of the height are kept free: 50 px with a 16 px font gives 48 / 16 = 3 lines.
    return (height() - 2) / fontMetrics().height();
}

QStringList CButtonCtrl::VisibleLines() const {
    const int room = width() - kCaptionLeft;
    QStringList lines = SplitCaption(caption_, MaxLines());
    for (QString& line : lines) {
        line = fontMetrics().elidedText(AsOneLine(line), Qt::ElideRight, std::max(room, 0));
    }
    return lines;
}

const QPixmap& CButtonCtrl::Face() const {
    // Tested first, so a held button looks pressed even while the mouse is over it.
    if (isDown()) {
        return pressed_;
    }
    return mouseInside_ ? hover_ : normal_;
}

void CButtonCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (const QPixmap& face = Face(); !face.isNull()) {
        painter.drawPixmap(0, 0, face);
    }
    const QStringList lines = VisibleLines();
    const int count = static_cast<int>(lines.size());
    const int lineHeight = fontMetrics().height();
    const int middle = height() / 2;
    painter.setPen(QColor::fromRgb(isEnabled() ? kCaptionColour : kDisabledCaptionColour));
    for (int i = 0; i < count; ++i) {
        // Centres the block of lines by half line heights. With height 50, line height 16 and two
        // lines, the tops are -2 * 8 + 25 = 9 and 0 * 8 + 25 = 25.
        const int top = (2 * i - count) * (lineHeight / 2) + middle;
        const int lineWidth = std::min(fontMetrics().horizontalAdvance(lines[i]), width() - kCaptionLeft);
        painter.drawText(QRect(kCaptionLeft, top, lineWidth, lineHeight),
                         Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    if (hasFocus()) {
        DrawFocusFrame(painter, rect());
    }
}

void CButtonCtrl::Notify(int message, std::intptr_t lParam) {
    if (QWidget* target = window()) {
        PostWindowMessage(target, message, controlId_, lParam);
    }
}

void CButtonCtrl::keyPressEvent(QKeyEvent* event) {
    const bool menuKey =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        event->accept();
        Notify(UM_KEY_RBUTTONUP, kMenuFromKeyboard);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event); // Space clicks, as on any button
}

void CButtonCtrl::focusInEvent(QFocusEvent* event) {
    Notify(UM_KEY_HOVER); // the content box shows the key the user moved to
    QAbstractButton::focusInEvent(event);
}

void CButtonCtrl::focusOutEvent(QFocusEvent* event) {
    // With the mouse still over the key it stays the hovered one, and leaveEvent reports the leave
    // later.
    if (!mouseInside_) {
        Notify(UM_KEY_LEAVE);
    }
    QAbstractButton::focusOutEvent(event);
}

void CButtonCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Only the first move after entering is reported; the flag holds until leaveEvent clears it.
    if (!mouseInside_) {
        mouseInside_ = true;
        Notify(UM_KEY_HOVER);
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CButtonCtrl::leaveEvent(QEvent* event) {
    if (mouseInside_) {
        mouseInside_ = false;
        Notify(UM_KEY_LEAVE);
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void CButtonCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept(); // so that the release comes to this button
        rightPressed_ = true;
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CButtonCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        // The release comes here wherever the mouse is; like a click, it counts only over the
        // key that got the press.
        const bool overThisKey = rect().contains(event->position().toPoint());
        // The exchange stands first so that the press is used up even when the release falls
        // outside the key.
        if (std::exchange(rightPressed_, false) && overThisKey) {
            Notify(UM_KEY_RBUTTONUP);
        }
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

} // namespace kit
