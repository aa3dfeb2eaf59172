#include "ui/app/AppStyle.h"

#include "ui/app/DeferredStyleIcon.h"

#include <QGuiApplication>
#include <QStyleOption>

namespace kit {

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

} // namespace kit
