/*
 * Builds Qt menus from the tab-separated text of a menu template. BuildPopups makes all pop-ups of
 * the template; LoadMenuBar puts them in a bar, and LoadPopup keeps one and deletes the rest. Each
 * item stores its command number as action data, which CommandOf reads back.
 */
#include "ui/platform/MenuResource.h"

#include "ui/platform/UiResources.h"

#include <QList>

namespace kit {
namespace {

QString Unescape(QString text) {
    // Real tabs separate the template's fields, so a tab inside a text is written there as a
    // backslash and a t.
    return text.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
}

// Builds the top-level pop-ups of a template, nesting on "popup" ... "end".
QList<QMenu*> BuildPopups(int id, QWidget* parent, const MenuResource::CommandSink& onCommand) {
    QList<QMenu*> topLevel;
    // The pop-ups not yet ended, innermost last: after popup A and popup B, items go to B, and
    // after one end to A again.
    QList<QMenu*> open;
    const QString text = QString::fromUtf8(UiResources::Template("menus", id));
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r');
        if (line.startsWith(u'#') || line.isEmpty()) {
            continue;
        }
        const QStringList fields = line.split(u'\t');
        if (fields[0] == u"popup" && fields.size() >= 2) {
            // A nested menu belongs to the one around it, so deleting a top-level pop-up deletes
            // its whole tree.
            auto* menu = new QMenu(Unescape(fields[1]), open.isEmpty() ? parent : open.last());
            if (open.isEmpty()) {
                topLevel.append(menu);
            } else {
                open.last()->addMenu(menu);
            }
            open.append(menu);
        } else if (fields[0] == u"end" && !open.isEmpty()) {
            open.removeLast();
        } else if (fields[0] == u"separator" && !open.isEmpty()) {
            open.last()->addSeparator();
        } else if (fields[0] == u"item" && fields.size() >= 3 && !open.isEmpty()) {
            const int command = fields[1].toInt();
            QAction* action = open.last()->addAction(Unescape(fields[2]));
            action->setData(command);
            action->setShortcutContext(Qt::WidgetShortcut);
            // The lambda holds its own copy of onCommand, so the caller's need not outlive this
            // call.
            QObject::connect(action, &QAction::triggered, action, [onCommand, command] {
                if (onCommand) {
                    onCommand(command);
                }
            });
        }
    }
    return topLevel;
}

} // namespace

QMenuBar* MenuResource::LoadMenuBar(int id, QWidget* parent, const CommandSink& onCommand) {
    auto* bar = new QMenuBar(parent);
    for (QMenu* popup : BuildPopups(id, bar, onCommand)) {
        bar->addMenu(popup);
    }
    return bar;
}

QMenu* MenuResource::LoadPopup(int id, int index, QWidget* parent, const CommandSink& onCommand) {
    const QList<QMenu*> popups = BuildPopups(id, parent, onCommand);
    // An index out of range chooses nothing, and the loop below then deletes every pop-up.
    QMenu* chosen = index >= 0 && index < popups.size() ? popups[index] : nullptr;
    for (QMenu* popup : popups) {
        if (popup != chosen) {
            delete popup;
        }
    }
    return chosen;
}

int MenuResource::CommandOf(const QAction* action) {
    // A null action gives 0 as well, which is what QMenu::exec returns when the menu is dismissed.
    return action == nullptr || action->menu() != nullptr ? 0 : action->data().toInt();
}

} // namespace kit
