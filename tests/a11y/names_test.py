#!/usr/bin/env python3
"""Every window of one program, in both languages, walked through the accessibility tree: no
control a user can focus or operate may be without a name, and the names and roles a screen
reader gives are what the screen shows (the layer box by its frame's title, the card boxes by
their track's check box, Num, Caps and Scroll as the radio buttons they are drawn as, each
message box's icon as what it shows). The windows are opened as a user of
a screen reader opens them (the controls' press actions, Enter on a card box), never by screen
position: the main window, the key set board in key mode and in card mode, the card setting
dialog, the key property dialog, the about box and each kind of message box (a question with
Yes and No, a result with OK, the board's limit message).

Usage: names_test.py MODEL PROGRAM KITEMU KITCTL
"""

import sys
import warnings
import unittest

import kit_desktop  # before pyatspi: it sets up the private session bus pyatspi connects to

import pyatspi  # noqa: E402

import kit_tree  # noqa: E402
from kit_tree import button, key, press, string, template_text  # noqa: E402

MODEL, PROGRAM, KITEMU, KITCTL = sys.argv[1:5]
PROGRAM_NAME = PROGRAM.rsplit('/', 1)[-1]
CARD_LIMIT = 10  # values a side of a card track holds


class EveryControlNamed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = kit_desktop.Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.unnamed = {}

    def check(self, what, window):
        self.unnamed[what] = kit_tree.unnamed_controls(window)

    def walk(self, language):
        terminal = kit_desktop.Terminal(self.desktop, KITEMU, KITCTL, MODEL, 'names-' + language)
        self.addCleanup(terminal.close)
        terminal.start([PROGRAM], kit_tree.LANGUAGES[language])
        app = kit_tree.application(PROGRAM_NAME)
        main = kit_tree.top_window(app, 1)
        self.check('main window', main)
        kit_tree.find(main, template_text(language, 102, 1002), pyatspi.ROLE_COMBO_BOX)  # the layer box
        self.walk_key_board(app, main, language)
        self.walk_card_setting(app, main, language)
        self.walk_key_property(app, main, language)
        self.walk_message_boxes(app, main, language)
        self.walk_about(app, main, language)
        self.assertEqual({what: found for what, found in self.unnamed.items() if found}, {})

    def walk_key_board(self, app, main, language):
        press(first_key(main, language))
        board = kit_tree.top_window(app, 2)
        press(kit_tree.find(board, string(language, 3000 + 42)))  # "A": the list gets a row
        kit_desktop.wait_for(lambda: table_rows(board) == 1, 'a row in the key setting list')
        self.check('key set board (key mode)', board)
        for light in (1300, 1301, 1302):  # Num, Caps, Scroll
            kit_tree.find(board, template_text(language, 103, light), pyatspi.ROLE_RADIO_BUTTON)
        press(button(board, template_text(language, 103, 1005)))  # Cancel
        kit_tree.top_window(app, 1)

    def walk_card_setting(self, app, main, language):
        press(button(main, string(language, 6)))  # the toolbar's Card
        card = kit_tree.top_window(app, 2)
        track = kit_tree.find(card, template_text(language, 104, 1090), pyatspi.ROLE_CHECK_BOX)
        if not track.getState().contains(pyatspi.STATE_CHECKED):
            press(track)  # a track that is off cannot be edited
        prefix = kit_tree.find(card, string(language, 70).replace('%1', template_text(language, 104, 1090)))
        kit_desktop.wait_for(lambda: prefix.getState().contains(pyatspi.STATE_ENABLED), 'track 1 on')
        self.check('card setting', card)
        prefix.queryComponent().grabFocus()
        kit_desktop.wait_for(lambda: prefix.getState().contains(pyatspi.STATE_FOCUSED), 'the prefix box focused')
        key('Return')
        board = kit_tree.top_window(app, 3)
        self.walk_card_board(app, board, language)
        press(button(board, template_text(language, 103, 1005)))
        kit_tree.top_window(app, 2)
        press(button(card, template_text(language, 104, 1004)))
        kit_tree.top_window(app, 1)

    def walk_card_board(self, app, board, language):
        letter = kit_tree.find(board, string(language, 3000 + 42))
        rows = table_rows(board)
        for count in range(rows + 1, CARD_LIMIT + 1):
            press(letter)
            kit_desktop.wait_for(lambda: table_rows(board) == count, '%d rows' % count)
        self.check('key set board (card mode)', board)
        press(letter)  # one more than a card side holds
        limit = kit_tree.top_window(app, 4)
        self.check('limit message box', limit)
        kit_tree.find(limit, string(language, 91), pyatspi.ROLE_IMAGE)  # the red cross
        key('Return')
        kit_tree.top_window(app, 3)

    def walk_key_property(self, app, main, language):
        press(kit_tree.menu_item(main, language, 32796))
        dialog = kit_tree.top_window(app, 2)
        self.check('key property', dialog)
        press(button(dialog, template_text(language, 105, 1004)))
        kit_tree.top_window(app, 1)

    def walk_message_boxes(self, app, main, language):
        press(kit_tree.menu_item(main, language, 32797))  # Clear All Setting asks first
        question = kit_tree.top_window(app, 2)
        self.check('question box', question)
        kit_tree.find(question, string(language, 92), pyatspi.ROLE_IMAGE)  # the question mark
        press(button(question, string(language, 30).replace('&', '')))  # No
        kit_tree.top_window(app, 1)
        press(button(main, string(language, 4)))  # Write: progress, then the result box
        result = kit_tree.window_showing(app, string(language, 40))
        self.check('result box', result)
        kit_tree.find(result, string(language, 90), pyatspi.ROLE_IMAGE)  # the exclamation mark
        key('Return')
        kit_desktop.wait_for(lambda: len(kit_tree.windows(app)) == 1, 'the result box closed')

    def walk_about(self, app, main, language):
        press(kit_tree.menu_item(main, language, 32800))
        about = kit_tree.top_window(app, 2)
        self.check('about box', about)
        key('Return')  # Enter closes it, as an OK button would
        kit_desktop.wait_for(lambda: len(kit_tree.windows(app)) == 1, 'the about box closed by Enter')

    def test_english(self):
        self.walk('en')

    def test_chinese(self):
        self.walk('zh')


def first_key(main, language):
    prefix = string(language, 62).split('%1')[0]
    return kit_tree.find_matching(main, lambda accessible: accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                  and accessible.name.startswith(prefix), 'a key button')


def table_rows(window):
    tables = [accessible for accessible in kit_tree.descendants(window) if accessible.getRole() == pyatspi.ROLE_TABLE]
    return tables[0].queryTable().nRows


if __name__ == '__main__':
    # pyatspi's calls go through deprecated libatspi names; that is Debian's pyatspi, not ours.
    warnings.filterwarnings('ignore', category=DeprecationWarning)
    unittest.main(argv=sys.argv[:1], verbosity=2, warnings=False)
