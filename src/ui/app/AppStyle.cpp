#include "ui/app/AppStyle.h"

#include "ui/app/DeferredStyleIcon.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace kit {
namespace {

// Fusion's own frame picture and the geometry it draws it with.
constexpr const char* kGroupBoxFrameFile = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
constexpr int kGroupBoxTopMargin = 3;
constexpr QMargins kGroupBoxFrameBorders(6, 6, 6, 6);

} // namespace

AppStyle::AppStyle(QStyle* base) : QProxyStyle(base) {}

QIcon AppStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    switch (which) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton: {
        const Qt::LayoutDirection direction = option != nullptr ? option->direction
                                              : widget != nullptr ? widget->layoutDirection()
                                                                  : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStyleIcon(baseStyle(), which, direction));
    }
    default: return QProxyStyle::standardIcon(which, option, widget);
    }
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameGroupBox && option != nullptr) {
        DrawGroupBoxFrame(*option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::DrawGroupBoxFrame(const QStyleOption& option, QPainter* painter, const QWidget* widget) const {
    if (groupBoxFrame_.isNull()) {
        QImageReader reader(QString::fromLatin1(kGroupBoxFrameFile), "png");
        reader.setAutoDetectImageFormat(false);
        groupBoxFrame_ = QPixmap::fromImage(reader.read());
    }
    // An untitled box without a check box starts its frame higher, as Fusion does.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int topMargin = box != nullptr && !box->isCheckable() && box->title().isEmpty()
                              ? kGroupBoxTopMargin
                              : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option.fontMetrics.height()) + kGroupBoxTopMargin;
    qDrawBorderPixmap(painter, option.rect.adjusted(0, topMargin, 0, 0), kGroupBoxFrameBorders, groupBoxFrame_);
}

} // namespace kit
