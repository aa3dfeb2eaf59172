#include "ui/app/AppStyle.h"

#include "ui/app/DeferredStyleIcon.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace kit {
namespace {

// Fusion's own frame picture and the geometry it draws it with.
constexpr const char* kGroupBoxFrameFile = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
constexpr int kGroupBoxTopMargin = 3;
constexpr QMargins kGroupBoxFrameBorders(6, 6, 6, 6);
constexpr int kBandLines = 64;

// The frame picture's corners and edges, each mapped as qDrawBorderPixmap maps it when it
// draws the whole picture. Its middle is left out: the picture's middle is one faint colour
// that Fusion stretches over the whole box, which Qt blends pixel by pixel on worker threads;
// the caller fills it instead, which gives the same pixels.
void DrawFrameBorders(QPainter* painter, const QRect& frame, const QPixmap& picture) {
    const QMargins borders = kGroupBoxFrameBorders;
    const QRect source = picture.rect();
    const QMargins sidesOnly(borders.left(), 0, borders.right(), 0);
    const QRect topBand(frame.left(), frame.top(), frame.width(), borders.top());
    const QRect bottomBand(frame.left(), frame.bottom() + 1 - borders.bottom(), frame.width(), borders.bottom());
    qDrawBorderPixmap(painter, topBand, sidesOnly, picture, QRect(0, 0, source.width(), borders.top()), sidesOnly);
    qDrawBorderPixmap(painter, bottomBand, sidesOnly, picture,
                      QRect(0, source.height() - borders.bottom(), source.width(), borders.bottom()), sidesOnly);
    const int frameMiddle = frame.height() - borders.top() - borders.bottom();
    const int sourceMiddle = source.height() - borders.top() - borders.bottom();
    qDrawBorderPixmap(painter, QRect(frame.left(), frame.top() + borders.top(), borders.left(), frameMiddle),
                      QMargins(), picture, QRect(0, borders.top(), borders.left(), sourceMiddle), QMargins());
    qDrawBorderPixmap(
        painter, QRect(frame.right() + 1 - borders.right(), frame.top() + borders.top(), borders.right(), frameMiddle),
        QMargins(), picture, QRect(source.width() - borders.right(), borders.top(), borders.right(), sourceMiddle),
        QMargins());
}

// A light-on-dark palette: the GTK dark theme, a dark qt6ct colour scheme.
bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Half way between the text and the window colour: plain to see on the window, quieter than text.
QColor IndicatorOutline(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    return QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                  (text.blue() + window.blue()) / 2);
}

// Fusion outlines a radio circle and a check box in the window colour made darker, which on a
// dark window is nearly the window's colour: the circles of Num, Caps and Scroll all but vanish.
// There the outline is drawn again over Fusion's, on the same line, in a colour that shows.
void DrawIndicatorOutline(QStyle::PrimitiveElement element, const QStyleOption& option, QPainter* painter) {
    painter->save();
    painter->setPen(QPen(IndicatorOutline(option.palette)));
    painter->setBrush(Qt::NoBrush);
    if (element == QStyle::PE_IndicatorRadioButton) { // Fusion's circle, as it places it
        const QRect box = (option.state & QStyle::State_On) ? option.rect.adjusted(-1, -1, 1, 1) : option.rect;
        const qreal radius = (box.width() + (box.width() + 1) % 2) / 2.0 - 1;
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawEllipse(QPointF(box.center()) + QPointF(1, 1), radius, radius);
    } else {
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

} // namespace

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

QIcon AppStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    switch (which) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton: {
        const Qt::LayoutDirection direction = option != nullptr   ? option->direction
                                              : widget != nullptr ? widget->layoutDirection()
                                                                  : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStyleIcon(baseStyle(), which, direction));
    }
    default:
        return QProxyStyle::standardIcon(which, option, widget);
    }
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameGroupBox && option != nullptr) {
        DrawGroupBoxFrame(*option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element == PE_IndicatorRadioButton || element == PE_IndicatorCheckBox) && option != nullptr &&
        IsDark(option->palette)) {
        DrawIndicatorOutline(element, *option, painter);
    }
}

void AppStyle::DrawGroupBoxFrame(const QStyleOption& option, QPainter* painter, const QWidget* widget) const {
    if (groupBoxFrame_.isNull()) {
        QImageReader reader(QString::fromLatin1(kGroupBoxFrameFile), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        groupBoxFrame_ = QPixmap::fromImage(image);
        groupBoxFill_ = image.isNull() ? QColor(Qt::transparent) : image.pixelColor(image.rect().center());
    }
    // An untitled box without a check box starts its frame higher, as Fusion does.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int topMargin =
        box != nullptr && !box->isCheckable() && box->title().isEmpty()
            ? kGroupBoxTopMargin
            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option.fontMetrics.height()) + kGroupBoxTopMargin;
    const QRect frame = option.rect.adjusted(0, topMargin, 0, 0);
    const QRect middle = frame.marginsRemoved(kGroupBoxFrameBorders);
    if (middle.isEmpty()) { // no room for a middle: the borders alone, squeezed, as Fusion draws them
        qDrawBorderPixmap(painter, frame, kGroupBoxFrameBorders, groupBoxFrame_);
        return;
    }
    // Qt hands a fill or a stretched picture of more than 95 lines to worker threads and waits
    // for them, which for a frame like this costs more than it saves and, on a busy machine,
    // can wait a whole scheduler slice. Drawn in clipped bands of fewer lines: the same pixels.
    for (int top = frame.top(); top <= frame.bottom(); top += kBandLines) {
        const QRect band(frame.left(), top, frame.width(), std::min(kBandLines, frame.bottom() + 1 - top));
        painter->save();
        painter->setClipRect(band, Qt::IntersectClip);
        DrawFrameBorders(painter, frame, groupBoxFrame_);
        painter->restore();
        painter->fillRect(middle & band, groupBoxFill_);
    }
}

} // namespace kit
