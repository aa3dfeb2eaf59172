#!/usr/bin/env python3
"""A key programmed and written with the keyboard alone, as a user who cannot use a mouse does
it, followed through the accessibility tree (which control has the focus, what it is called)
and checked on the keyboard with kitctl read:

  Tab to the key grid, arrow keys over it, Enter opens key 1's board; Tab through the board's
  lists and buttons to its on-screen keys (Confirm is on the way); arrow keys and Space add A,
  Left Shift and B; Tab to Confirm and Space; the key's name now says what it sends; the
  Setting menu by its mnemonic, Write Keyboard, Enter on the result box; the keyboard holds
  key 1 = A, Left Shift, B on layer 1.

Usage: story_test.py PROGRAM KITEMU KITCTL
"""

import sys
import warnings
import unittest

import kit_desktop  # before pyatspi: it sets up the private session bus pyatspi connects to

import pyatspi  # noqa: E402

import kit_tree  # noqa: E402
from kit_tree import key, string, template_text  # noqa: E402

PROGRAM, KITEMU, KITCTL = sys.argv[1:4]
LANGUAGE = 'en'
MAX_TABS = 16  # more Tab presses than any window here has stops
KEY_SET_BOARD = 103


def spoken(value):
    return string(LANGUAGE, 3000 + value)


class KeyboardOnly(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = kit_desktop.Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.terminal = kit_desktop.Terminal(self.desktop, KITEMU, KITCTL, 'tallow', 'story')
        self.addCleanup(self.terminal.close)
        program = self.terminal.start([PROGRAM], kit_tree.LANGUAGES[LANGUAGE])
        self.app = kit_tree.application('TallowKit')
        self.main = kit_tree.top_window(self.app, 1)
        kit_desktop.activate(program)  # as the user clicks the window before typing
        kit_desktop.wait_for(lambda: kit_tree.focused(self.main), 'the main window to have the focus')

    def focus_name(self, window):
        return kit_desktop.wait_for(lambda: kit_tree.focused(window), 'a focused control').name

    def press_until_focused(self, window, keysym, matches, what, modifier=None):
        """Presses keysym until the focused control matches; returns it and the names passed."""
        passed = []
        for _ in range(MAX_TABS):
            before = kit_tree.focused(window)
            key(keysym, modifier)
            kit_desktop.wait_for(lambda: kit_tree.focused(window) not in (None, before),
                                 'the focus to move on from %s' % (before and kit_tree.describe(before)))
            now = kit_tree.focused(window)
            passed.append(now.name)
            if matches(now):
                return now, passed
        self.fail('%s never reached %s; passed %s' % (keysym, what, passed))

    def move(self, window, arrow, expected):
        key(arrow)
        kit_desktop.wait_for(lambda: self.focus_name(window) == expected,
                             '%s to reach %r (at %r)' % (arrow, expected, self.focus_name(window)))

    def open_key_1(self):
        grid_key, _ = self.press_until_focused(self.main, 'Tab', lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                               and a.name.startswith('Key '), 'the key grid')
        self.assertEqual(grid_key.name, 'Key 1: empty')
        self.assertEqual(grid_key.description, 'Row 1, column 1')
        self.move(self.main, 'Down', 'Key 2: empty')
        self.move(self.main, 'Right', 'Key 8: empty')
        self.move(self.main, 'Left', 'Key 2: empty')
        self.move(self.main, 'Up', 'Key 1: empty')
        key('Return')
        return kit_tree.top_window(self.app, 2)

    def tab_to_board_keys(self, board):
        confirm = template_text(LANGUAGE, KEY_SET_BOARD, 1004)
        _, passed = self.press_until_focused(board, 'Tab', lambda a: a.name == spoken(0), 'the on-screen keys')
        self.assertIn(confirm, passed, 'Tab order of the board: %s' % passed)
        self.assertIn(template_text(LANGUAGE, KEY_SET_BOARD, 1005), passed)
        self.assertIn(template_text(LANGUAGE, KEY_SET_BOARD, 1300), passed)  # the radio buttons too

    def add_a_shift_b(self, board):
        for arrow, value in [('Down', 13), ('Down', 27), ('Down', 41), ('Right', 42)]:
            self.move(board, arrow, spoken(value))
        key('space')
        for arrow, value in [('Down', 55), ('Left', 54)]:
            self.move(board, arrow, spoken(value))
        key('space')
        for value in (55, 56, 57, 58, 59):
            self.move(board, 'Right', spoken(value))
        key('space')
        sequence = [a for a in kit_tree.descendants(board) if a.getRole() == pyatspi.ROLE_TABLE][0].queryTable()
        kit_desktop.wait_for(lambda: sequence.nRows == 3, 'three rows in the key setting list')

    def confirm(self, board):
        confirm = template_text(LANGUAGE, KEY_SET_BOARD, 1004)
        self.press_until_focused(board, 'Tab', lambda a: a.name == confirm, 'Confirm')
        key('space')
        kit_desktop.wait_for(lambda: len(kit_tree.windows(self.app)) == 1, 'the board closed')

    def write_keyboard(self):
        key('s', modifier='Alt')  # the Setting menu, by its mnemonic
        write = kit_tree.menu_item(self.main, LANGUAGE, 32791)
        menu = write.parent

        def chosen():
            return [item.name for item in kit_tree.children(menu) if item.getState().contains(pyatspi.STATE_FOCUSED)]
        kit_desktop.wait_for(chosen, 'the Setting menu open')
        for _ in range(MAX_TABS):
            if write.getState().contains(pyatspi.STATE_FOCUSED):
                break
            before = chosen()
            key('Down')
            kit_desktop.wait_for(lambda: chosen() and chosen() != before, 'the next menu item')
        key('Return')
        result = kit_tree.window_showing(self.app, string(LANGUAGE, 40))
        kit_desktop.wait_for(lambda: kit_tree.focused(result), 'the result box focused')
        key('Return')
        kit_desktop.wait_for(lambda: len(kit_tree.windows(self.app)) == 1, 'the result box closed')

    def test_program_and_write_a_key_from_the_keyboard(self):
        board = self.open_key_1()
        self.tab_to_board_keys(board)
        self.add_a_shift_b(board)
        self.confirm(board)
        key_1 = kit_tree.find_matching(self.main, lambda a: a.name.startswith('Key 1:'), 'key 1')
        kit_desktop.wait_for(lambda: key_1.name != 'Key 1: empty', 'key 1 renamed by what it sends')
        self.assertIn('LShift', key_1.name)
        self.write_keyboard()
        stored = self.terminal.read_keyboard().split('\r\n')
        self.assertIn('<1 1 43 55 60 >', stored)


if __name__ == '__main__':
    # pyatspi's calls go through deprecated libatspi names; that is Debian's pyatspi, not ours.
    warnings.filterwarnings('ignore', category=DeprecationWarning)
    unittest.main(argv=sys.argv[:1], verbosity=2, warnings=False)
