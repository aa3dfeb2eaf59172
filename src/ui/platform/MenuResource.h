#pragma once
// Menus from the menu templates in res/menus: pop-ups with items that carry a command number.
// The part of an item text after a tab is a label drawn at the right of the menu; the window
// installs no keyboard shortcut for it.
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace kit {

class MenuResource {
public:
    using CommandSink = std::function<void(int command)>;

    // Menu `id` in the interface language as a menu bar; every item calls onCommand.
    static QMenuBar* LoadMenuBar(int id, QWidget* parent, const CommandSink& onCommand);
    // The pop-up number `index` (0-based) of menu `id`; nullptr when there is none.
    static QMenu* LoadPopup(int id, int index, QWidget* parent, const CommandSink& onCommand);

    // The command number of an item (0 for pop-ups and separators).
    static int CommandOf(const QAction* action);
};

} // namespace kit
