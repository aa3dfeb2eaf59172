#!/usr/bin/env python3
"""The fleet_report callback and keyboard_info's listing and drift check, run by the real
ansible-playbook against a fleet of terminals on this machine (the fleet test's terminals: each a
local host with its own runtime folder and kitemu keyboards). One terminal is unreachable (ssh to
a loopback port nothing listens on). The steps build on each other:

  report run   keyboard_info lists every model's keyboards, keyboard_config writes the brindle
               ones; the report has each terminal and keyboard with its outcome and reason
  drift run    keyboard_info compares with the configuration: in sync, differs, could not be
               read; nothing is written; the report tells them apart

Usage: report_test.py KITCTL KITEMU COLLECTIONS   (as fleet_test.py)
"""

import html.parser
import json
import os
import shutil
import subprocess
import sys
import time
import unittest

import fleet_test
from fleet_test import Fleet, Playbook

TERMINALS = {
    'till1': {'keyboards': [[]], 'vars': {}},
    'till2': {'keyboards': [[]], 'vars': {}},     # and a tallow keyboard, started by the test
    'till10': {'keyboards': [[]], 'vars': {}},    # after till2 in the report, not before
    'pair': {'keyboards': [[], []], 'vars': {'kit_device': 'all'}},
    'faulty': {'keyboards': [['--fault', 'refuse-commit']], 'vars': {}},
    'empty': {'keyboards': [], 'vars': {}},
    # Its first transfer, the drift run's read, fails; the report run leaves it out.
    'flaky': {'keyboards': [['--fault', 'fail-read']], 'vars': {}},
    'gone': {'keyboards': [], 'vars': {}},        # unreachable
}
FILES = ('fleet-report.json', 'fleet-report.html')


class PageParser(html.parser.HTMLParser):
    """The text of a page's table cells, row by row, and whether every element was closed."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.cell = None
        self.open = []

    def handle_starttag(self, tag, attrs):
        if tag not in ('meta', 'br'):
            self.open.append(tag)
        if tag == 'tr':
            self.rows.append([])
        elif tag == 'td':
            self.cell = ''

    def handle_endtag(self, tag):
        if not self.open or self.open.pop() != tag:
            raise AssertionError('</%s> closes no open <%s>' % (tag, tag))
        if tag == 'td':
            self.rows[-1].append(self.cell.strip())
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


class ReportTest(unittest.TestCase):
    kitctl = None
    kitemu = None

    @classmethod
    def setUpClass(cls):
        cls.fleet = Fleet(cls.kitctl, cls.kitemu, TERMINALS)
        try:
            cls.fleet.start()
            cls.start_tallow('till2')
            cls.fleet.inventory_path = cls.inventory()
        except BaseException:
            cls.fleet.stop()
            raise
        cls.reports = os.path.join(cls.fleet.root, 'reports')

    @classmethod
    def tearDownClass(cls):
        cls.fleet.stop()

    @classmethod
    def start_tallow(cls, terminal):
        state = os.path.join(cls.fleet.runtime(terminal), 'tallow.bin')
        process = subprocess.Popen([cls.kitemu, '--model', 'tallow', '--state', state, '--no-pacing'],
                                   env=cls.fleet.env(terminal), stderr=cls.fleet.emulator_log)
        cls.fleet.processes.append(process)
        deadline = time.monotonic() + 10
        while True:
            listed = subprocess.run([cls.kitctl, '--model', 'tallow', 'devices', '--json'], env=cls.fleet.env(terminal),
                                    capture_output=True, text=True, timeout=60)
            devices = json.loads(listed.stdout)['devices']
            if devices:
                cls.tallow = devices[0]
                return
            if process.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        raise RuntimeError('the tallow keyboard did not attach')

    @classmethod
    def inventory(cls):
        path = cls.fleet.inventory()
        with open(path) as source:
            inventory = json.load(source)
        # Nothing listens on this port: ssh is refused at once.
        inventory['terminals']['hosts']['gone'].update(
            ansible_connection='ssh', ansible_host='127.0.0.1', ansible_port=fleet_test.free_port(),
            ansible_ssh_common_args='-o ConnectTimeout=5 -o UserKnownHostsFile=/dev/null')
        with open(path, 'w') as out:
            json.dump(inventory, out, indent=2)
        return path

    def run_with_report(self, playbook, limit=None):
        shutil.rmtree(self.reports, ignore_errors=True)
        # Made by the callback: it is missing before the run.
        env = {'ANSIBLE_CALLBACKS_ENABLED': 'tree,keyboardkit.pos.fleet_report', 'KEYBOARDKIT_REPORT_DIR': self.reports}
        run = Playbook(self.fleet, playbook, limit=limit, env_extra=env)
        self.assertTrue(os.path.isdir(self.reports), run.output)
        self.assertEqual(sorted(os.listdir(self.reports)), sorted(FILES), run.output)
        with open(os.path.join(self.reports, FILES[0])) as report:
            document = json.load(report)
        with open(os.path.join(self.reports, FILES[1])) as page:
            parser = PageParser()
            parser.feed(page.read())
        self.assertEqual(parser.open, [], 'elements left open')
        return run, document, parser.rows

    def outcomes(self, document):
        return [(row['terminal'], row['keyboard'], row['outcome']) for row in document['keyboards']]

    def device(self, terminal, index):
        listed = json.loads(self.fleet.kitctl_run(terminal, ['devices', '--json']).stdout)['devices']
        return next(device for device in listed if device['selector'] == self.fleet.selectors[terminal][index])

    def test_1_report_of_a_run_with_faults(self):
        run, document, page_rows = self.run_with_report('report.yml', limit='!flaky')
        self.assertEqual(run.rc, 4, run.output)  # ansible-playbook: a host unreachable
        selectors = self.fleet.selectors
        expected = [('empty', None, 'failed'),
                    ('faulty', selectors['faulty'][0], 'failed'),
                    ('gone', None, 'unreachable'),
                    ('pair', selectors['pair'][0], 'written'),
                    ('pair', selectors['pair'][1], 'written'),
                    ('till1', selectors['till1'][0], 'written'),
                    ('till2', selectors['till2'][0], 'written'),
                    # Listed by keyboard_info, which takes every model; keyboard_config wrote brindles only.
                    ('till2', self.tallow['selector'], 'unknown'),
                    ('till10', selectors['till10'][0], 'written')]
        self.assertEqual(self.outcomes(document), expected, run.output)
        self.assertEqual(document['counts'], {
            'terminals': 7, 'keyboards': 7,
            'outcomes': {'failed': 2, 'unreachable': 1, 'unknown': 1, 'drifted': 0, 'would write': 0,
                         'written': 5, 'in sync': 0}})
        self.assertEqual(document['playbooks'], ['report.yml'])

        rows = dict(((row['terminal'], row['keyboard']), row) for row in document['keyboards'])
        self.assertEqual(rows[('empty', None)]['reason'], 'no brindle keyboard attached to this host')
        self.assertRegex(rows[('faulty', selectors['faulty'][0])]['reason'],
                         r'^write failed: the keyboard could not store the image.* \(kitctl exit 1\)$')
        self.assertIn('Connection refused', rows[('gone', None)]['reason'])
        # Lost at its first task, before any write: nothing suggests its keyboards might have been written.
        self.assertNotIn('may have been written', rows[('gone', None)]['reason'])
        tallow = rows[('till2', self.tallow['selector'])]
        self.assertEqual((tallow['model'], tallow['reason']), ('tallow', 'listed, not compared with a configuration'))
        # Serial number and port as kitctl gives them, or null where it gives none.
        for terminal in ('till1', 'pair'):
            device = self.device(terminal, 0)
            row = rows[(terminal, device['selector'])]
            self.assertEqual((row['serial'], row['port'], row['identity']),
                             (device.get('serial'), device.get('port'), device.get('identity')))

        # Grouped by outcome and reason, those that need attention first.
        groups = [(group['outcome'], group['count'], [(k['terminal'], k['keyboard']) for k in group['keyboards']])
                  for group in document['reasons']]
        self.assertEqual([group[:2] for group in groups],
                         [('failed', 1), ('failed', 1), ('unreachable', 1), ('unknown', 1), ('written', 5)])
        self.assertEqual(sorted(member for group in groups[:2] for member in group[2]),
                         [('empty', None), ('faulty', selectors['faulty'][0])])

        # The page's table: a row per keyboard, in the report's order, with outcome and reason.
        table = [row for row in page_rows if row]
        self.assertEqual([(row[0], row[4]) for row in table],
                         [(terminal, outcome) for terminal, _, outcome in expected])
        self.assertEqual(table[0][5], 'no brindle keyboard attached to this host')

    def test_2_drift_run_tells_differs_from_unreadable_and_writes_nothing(self):
        run, document, _ = self.run_with_report('drift.yml')
        self.assertEqual(run.rc, 4, run.output)
        rows = dict(((row['terminal'], row['keyboard']), row) for row in document['keyboards'])
        outcomes = dict((key, row['outcome']) for key, row in rows.items())
        selectors = self.fleet.selectors
        self.assertEqual(outcomes, {
            ('faulty', selectors['faulty'][0]): 'drifted',    # refused the write: holds what it held
            ('flaky', selectors['flaky'][0]): 'unknown',      # could not be read
            ('gone', None): 'unreachable',
            ('pair', selectors['pair'][0]): 'in sync', ('pair', selectors['pair'][1]): 'in sync',
            ('till1', selectors['till1'][0]): 'in sync', ('till2', selectors['till2'][0]): 'in sync',
            ('till10', selectors['till10'][0]): 'in sync'})
        self.assertEqual(rows[('faulty', selectors['faulty'][0])]['reason'], 'differs from the configuration')
        self.assertGreater(rows[('faulty', selectors['faulty'][0])]['differences'], 0)
        self.assertRegex(rows[('flaky', selectors['flaky'][0])]['reason'], r'^read failed: .*\(kitctl exit \d+\)$')

        faulty = run.result('faulty')['keyboards'][0]
        self.assertEqual(faulty['drift'], 'differs')
        self.assertIn({'place': 'key 1, Layer 1', 'before': '(none)', 'after': 'a + b'}, faulty['differences'])
        self.assertEqual(run.result('flaky')['keyboards'][0]['drift'], 'could not be read')
        self.assertFalse(self.fleet.holds('faulty', self.fleet.config_a), 'the drift check wrote a keyboard')

    def test_3_compare_fails_on_a_file_it_cannot_use(self):
        message = "cannot read compare '%s': not a file on this host"
        for name, path in (('missing', os.path.join(self.fleet.root, 'none.dat')), ('a folder', self.fleet.root)):
            with self.subTest(name):
                run = Playbook(self.fleet, 'drift.yml', limit='till1', extra_vars={'kit_config': path})
                self.assertEqual(run.rc, 2, run.output)
                self.assertTrue(run.result('till1')['msg'].startswith(message % path), run.result('till1'))

    def test_3_kitctl_naming_a_folder_fails_plainly(self):
        run = Playbook(self.fleet, 'keyboards.yml', limit='till1', extra_vars={'kitctl': self.fleet.root})
        self.assertEqual(run.rc, 2, run.output)
        self.assertEqual(run.result('till1')['msg'], "kitctl '%s' is not an executable file" % self.fleet.root)


def main():
    if len(sys.argv) < 4:
        sys.exit('usage: report_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]')
    if shutil.which('ansible-playbook') is None:
        sys.exit('ansible-playbook not found: install ansible-core (scripts/setup does)')
    ReportTest.kitctl, ReportTest.kitemu = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    fleet_test.COLLECTIONS = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)


if __name__ == '__main__':
    main()
