#pragma once
// Runs a pop-up menu at the pointer, behind a hook so that tests can choose an item without a
// person: SetNextChoice(command) makes the next run pick that command (0: choose nothing).
#include <QMenu>
#include <QPoint>

#include <optional>

namespace kit {

class PopupMenu {
public:
    // Who asked for the menu. From the keyboard (the menu key, Shift+F10) its first item is
    // active when it opens, so that the arrow keys and Enter start from there; from the mouse
    // no item is, until the pointer moves onto one.
    enum class Opener { Mouse, Keyboard };

    // Shows `menu` at `position` until an item is chosen or the menu is dismissed; triggers
    // the chosen item and returns its command (0 when nothing was chosen).
    static int Run(QMenu& menu, const QPoint& position, Opener opener = Opener::Mouse);

    static void SetNextChoice(int command);
    static void ClearNextChoice();

private:
    static std::optional<int>& NextChoice();
};

} // namespace kit
