/*
 * Runs a pop-up menu and reports the command chosen. A choice set beforehand is used up by one run
 * and stands in for the menu on screen; otherwise the menu runs modally.
 */
#include "ui/platform/PopupMenu.h"

#include "ui/platform/MenuResource.h"

namespace kit {
namespace {

// Searches depth first. An action that opens a submenu is searched, not matched itself, and a
// disabled item counts as not found, so Run returns 0 for it.
QAction* FindCommand(QMenu& menu, int command) {
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* inner = FindCommand(*action->menu(), command)) {
                return inner;
            }
        } else if (MenuResource::CommandOf(action) == command && action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

QAction* FirstItem(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

std::optional<int>& PopupMenu::NextChoice() {
    static std::optional<int> next;
    return next;
}

void PopupMenu::SetNextChoice(int command) {
    NextChoice() = command;
}
void PopupMenu::ClearNextChoice() {
    NextChoice().reset();
}

int PopupMenu::Run(QMenu& menu, const QPoint& position, Opener opener) {
    if (auto& next = NextChoice(); next.has_value()) {
        const int command = *next;
        // Cleared before the trigger, so a menu opened by the triggered handler does not take the
        // same choice again.
        next.reset();
        QAction* action = FindCommand(menu, command);
        if (action == nullptr) {
            return 0;
        }
        action->trigger();
        return command;
    }
    if (opener == Opener::Keyboard) {
        menu.setActiveAction(FirstItem(menu));
    }
    return MenuResource::CommandOf(menu.exec(position));
}

} // namespace kit
