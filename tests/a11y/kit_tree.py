"""Finding and driving the programs' controls through the accessibility tree (pyatspi)."""

import gi

gi.require_version('Atspi', '2.0')
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

import kit_desktop

# Roles a user acts on; a control of another role counts when it takes the focus.
ACTIVE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TOOL_BAR, pyatspi.ROLE_LINK, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
}
CLICK_ACTIONS = ('Press', 'press', 'click', 'Toggle', 'toggle', 'SetFocus', 'Focus')


def children(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def shown(accessible):
    states = accessible.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def interactive(accessible):
    """Whether a user can focus or operate the control."""
    role = accessible.getRole()
    if role == pyatspi.ROLE_SCROLL_BAR:
        return False  # moved with the view it belongs to; a screen reader names it by its role
    if accessible.getState().contains(pyatspi.STATE_FOCUSABLE):
        return True
    return role in ACTIVE_ROLES or any(name in CLICK_ACTIONS for name in action_names(accessible))


def describe(accessible):
    path = []
    node = accessible
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        path.append('%s %r' % (node.getRoleName(), node.name))
        node = node.parent
    return ' < '.join(path)


def unnamed_controls(window):
    """The shown interactive controls in window without an accessible name."""
    found = []
    for accessible in descendants(window):
        if not shown(accessible) and accessible.getRole() != pyatspi.ROLE_MENU_ITEM:
            continue
        if interactive(accessible) and not accessible.name.strip():
            found.append(describe(accessible))
    return found


def application(name):
    def find():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.name == name:
                return app
        return None
    return kit_desktop.wait_for(find, 'the application %s on the accessibility bus' % name)


def windows(app):
    return [window for window in children(app) if shown(window)]


def window_titled(app, title):
    def find():
        for window in windows(app):
            if window.name == title:
                return window
        return None
    return kit_desktop.wait_for(find, 'a window titled %r' % title)


def top_window(app, count):
    """The newest shown window once count are shown."""
    def find():
        shown_windows = windows(app)
        return shown_windows[-1] if len(shown_windows) == count else None
    return kit_desktop.wait_for(find, '%d windows' % count)


def find(root, name=None, role=None, deadline=kit_desktop.DEADLINE):
    def look():
        for accessible in descendants(root):
            if (name is None or accessible.name == name) and (role is None or accessible.getRole() == role):
                if shown(accessible) or accessible.getRole() == pyatspi.ROLE_MENU_ITEM:
                    return accessible
        return None
    return kit_desktop.wait_for(look, '%s %r' % (pyatspi.Role(role) if role is not None else 'control', name),
                                deadline)


# Calls into a program wait this long for its answer (milliseconds), more than libatspi's own
# 0.8 s, for a loaded CI machine; a press that opens a modal window is answered only when the
# window closes, so its answer is waited for briefly and then left (the window is then looked for).
CALL_TIMEOUT = 10000
PRESS_TIMEOUT = 1000
Atspi.set_timeout(CALL_TIMEOUT, 15000)


def press(accessible):
    """The control's press (click) action, as a screen reader user runs it."""
    action = accessible.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ('Press', 'press', 'click', 'Toggle', 'toggle'):
            Atspi.set_timeout(PRESS_TIMEOUT, 15000)
            try:
                action.doAction(index)
            except GLib.Error as error:
                if 'reply' not in error.message:
                    raise
            finally:
                Atspi.set_timeout(CALL_TIMEOUT, 15000)
            return
    raise AssertionError('%s has no press action' % describe(accessible))


def focused(root):
    """The control with the keyboard focus in root (the cell, in a list that has the focus), or None."""
    found = None
    for accessible in descendants(root):
        if not accessible.getState().contains(pyatspi.STATE_FOCUSED):
            continue
        # A list marks its current cell focused also while the list itself has no focus.
        if accessible.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM):
            if not accessible.parent.getState().contains(pyatspi.STATE_FOCUSED):
                continue
        found = accessible
    return found


# X key symbols of the keys the tests press (X11/keysymdef.h).
KEYSYMS = {
    'Return': 0xFF0D, 'Tab': 0xFF09, 'Escape': 0xFF1B, 'space': 0x0020, 'Left': 0xFF51, 'Up': 0xFF52,
    'Right': 0xFF53, 'Down': 0xFF54, 'Menu': 0xFF67, 'F10': 0xFFC7,
}


# X modifier masks for the modifiers the tests hold down.
MODIFIER_MASKS = {'Shift': 1 << 0, 'Alt': 1 << 3}


def key(name, modifier=None):
    """A key press and release through the at-spi registry, as the user's keyboard sends it;
    modifier ('Shift' or 'Alt') is held (locked) meanwhile."""
    keysym = KEYSYMS[name] if name in KEYSYMS else ord(name)
    if modifier is not None:
        pyatspi.Registry.generateKeyboardEvent(MODIFIER_MASKS[modifier], None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    finally:
        if modifier is not None:
            pyatspi.Registry.generateKeyboardEvent(MODIFIER_MASKS[modifier], None, pyatspi.KEY_UNLOCKMODIFIERS)


# The programs' own texts, read from the string and menu tables, so that the tests find the
# controls by what the user reads in either language.
import os as _os

_REPO = _os.path.dirname(_os.path.dirname(_os.path.dirname(_os.path.abspath(__file__))))
LANGUAGES = {'en': 'en_US.UTF-8', 'zh': 'zh_CN.UTF-8'}


def string(language, number):
    with open(_os.path.join(_REPO, 'res', 'strings', language + '.tsv'), encoding='utf-8') as table:
        for line in table:
            fields = line.rstrip('\r\n').split('\t', 1)
            if len(fields) == 2 and fields[0] == str(number):
                return fields[1].replace('\\n', '\n').replace('\\t', '\t').replace('\\\\', '\\')
    raise KeyError(number)


def menu_text(language, command):
    """A main menu item's text as it is shown: the mnemonic marks removed, before its label."""
    with open(_os.path.join(_REPO, 'res', 'menus', language, '128.txt'), encoding='utf-8') as menu:
        for line in menu:
            fields = line.rstrip('\r\n').split('\t')
            if fields[0] == 'item' and fields[1] == str(command):
                return fields[2].split('\\t')[0]
    raise KeyError(command)


def menu_item(window, language, command):
    wanted = menu_text(language, command)
    plain = wanted.replace('&', '')
    import re
    plain_short = re.sub(r'\(&?\w+\)', '', wanted).replace('&', '')

    def look():
        for accessible in descendants(window):
            if accessible.getRole() == pyatspi.ROLE_MENU_ITEM:
                name = accessible.name.split('\t')[0]
                if name in (wanted, plain, plain_short) or name.replace('&', '') == plain:
                    return accessible
        return None
    return kit_desktop.wait_for(look, 'menu item %r' % wanted)


def template_text(language, dialog, control):
    """A control's text in a dialog template (the first template of that number)."""
    with open(_os.path.join(_REPO, 'res', 'dialogs', language, '%d.txt' % dialog), encoding='utf-8') as lines:
        for line in lines:
            fields = line.rstrip('\r\n').split('\t')
            if fields[0] == 'control' and fields[1] == str(control):
                return fields[7] if len(fields) > 7 else ''
    raise KeyError((dialog, control))


def button(window, text):
    return find(window, text, pyatspi.ROLE_PUSH_BUTTON)


def find_matching(root, matches, what, deadline=kit_desktop.DEADLINE):
    def look():
        for accessible in descendants(root):
            if shown(accessible) and matches(accessible):
                return accessible
        return None
    return kit_desktop.wait_for(look, what, deadline)


def window_showing(app, text):
    """The shown window that holds a control named text (a message box by its message)."""
    def look():
        for window in windows(app):
            if any(accessible.name == text and shown(accessible) for accessible in descendants(window)):
                return window
        return None
    return kit_desktop.wait_for(look, 'a window showing %r' % text)
