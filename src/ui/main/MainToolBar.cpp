/*
 * Builds the toolbar from consecutive numbers: button i takes its picture, caption and command
 * from a first number plus i, and a click passes the command number to the callback given to the
 * constructor.
 */
#include "ui/main/MainToolBar.h"

#include "res/ResourceIds.h"
#include "ui/platform/Pictures.h"
#include "ui/platform/UiResources.h"

#include <QToolButton>

namespace kit {
namespace {

constexpr int kButtonCount = 8; // New, Open, Save, Write, Read, Card, Help, Quit: commands kNew .. kQuit
constexpr QSize kButtonSize(48, 60);
constexpr QSize kImageSize(32, 32);
constexpr int kMaxTooltip = 79;

} // namespace

MainToolBar::MainToolBar(QWidget* parent, std::function<void(int)> onCommand) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setIconSize(kImageSize);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < kButtonCount; ++i) {
        const int command = res::commands::kNew + i;
        QAction* action = addAction(Pictures::Icon(res::pictures::kFirstToolbarButton + i),
                                    UiResources::String(res::strings::kFirstToolbarCaption + i));
        action->setData(command);
        action->setToolTip(TooltipFor(command));
        // Both are captured by value, since the constructor's parameter and the loop variable are
        // gone by the time a click arrives.
        connect(action, &QAction::triggered, this, [onCommand, command] { onCommand(command); });
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
            button->setFixedSize(kButtonSize);
            button->setAutoRaise(true);
        }
    }
}

// Each toolbar command's tooltip is the string of the same number (strings::kFirstToolbarTooltip on).
QString MainToolBar::TooltipFor(int command) {
    // A string "A\nB" gives "B", and one without a break is used whole. The cut to 79 characters
    // comes last, so the part before the break does not use up the length.
    QString text = UiResources::String(command);
    if (const qsizetype lineBreak = text.indexOf(u'\n'); lineBreak >= 0) {
        text = text.mid(lineBreak + 1);
    }
    return text.left(kMaxTooltip);
}

} // namespace kit
