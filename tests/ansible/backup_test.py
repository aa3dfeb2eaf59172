#!/usr/bin/env python3
"""keyboard_config's backup, by the real ansible-playbook against terminals on this machine (as
fleet_test.py makes them; the tasks' kitctl is kitctl_hook.py, as in outcomes_test.py): before
a keyboard is written, the configuration it held is saved on the controller, into backup/ beside
the playbook (the test runs a copy of backup.yml from a folder of its own) or where
backup_options says.

  written       each backup file holds what its keyboard held before (as kitctl read found it),
                named after the host and the keyboard, or as backup_options name it; a keyboard
                that already holds the configuration is not backed up
  check mode    no backup, no write
  no backup     a backup that cannot be read on the terminal or stored on the controller: the
                task fails saying so, no keyboard is written and no file appears
  not stored    a backup whose file cannot be saved once its keyboard is written: the task
                fails saying so and that the keyboard was written, and no part of a file is left

Usage: backup_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]
"""

import base64
import os
import re
import shutil
import sys
import unittest

import fleet_test
from fleet_test import Playbook
from outcomes_test import HookedFleet

STAMP = r'\d{8}-\d{6}-\d{3}'


class BackupTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fleet = HookedFleet(fleet_test.FleetTest.kitctl, fleet_test.FleetTest.kitemu, terminals={
            'till': {'keyboards': [[]], 'vars': {}},
            # Reached over ssh: the backup comes back through the connection.
            'remote': {'keyboards': [[]], 'vars': {}, 'ssh': True},
            'pair': {'keyboards': [[], []], 'vars': {'kit_device': 'all'}},
            'named': {'keyboards': [[]], 'vars': {'kit_backup_options': {'filename': 'till-before.dat'}}},
            # Relative to the playbook's folder; one file for each keyboard.
            'elsewhere': {'keyboards': [[], []], 'vars': {'kit_device': 'all', 'kit_backup_options': {
                'dir_path': 'saved', 'filename': 'before.dat'}}},
            # Refuses its first read: the compare is made against a file, so it is the backup's.
            'unreadable': {'keyboards': [['--fault', 'fail-read']], 'vars': {}},
            'blocked': {'keyboards': [[]], 'vars': {}},
            # Its backup's file name is taken by a folder, found only once the keyboard is written.
            'taken': {'keyboards': [[]], 'vars': {'kit_backup_options': {'filename': 'taken.dat'}}},
        })
        # A file where the backups' folder would be: no folder can be made there.
        cls.not_a_folder = cls.fleet.write_file('not-a-folder', 'kept as it is\n')
        cls.fleet.terminals['blocked']['vars']['kit_backup_options'] = {'dir_path': cls.not_a_folder}
        with open(cls.fleet.config_a, encoding='latin-1', newline='') as example:
            cls.config_c = cls.fleet.write_file('c.dat', example.read().replace('<1 1 43 60 >', '<1 1 45 >', 1))
        try:
            cls.fleet.start()
            cls.play_dir = os.path.join(cls.fleet.root, 'play')
            os.mkdir(cls.play_dir)
            cls.playbook = os.path.join(cls.play_dir, 'backup.yml')
            shutil.copyfile(os.path.join(fleet_test.HERE, 'backup.yml'), cls.playbook)
            cls.taken = os.path.join(cls.play_dir, 'backup', 'taken.dat')
            os.makedirs(cls.taken)
        except BaseException:
            cls.fleet.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.fleet.stop()

    def run_play(self, limit, extra_args=()):
        return Playbook(self.fleet, self.playbook, list(extra_args), limit=limit)

    def read(self, terminal, selector, name):
        path = os.path.join(self.fleet.root, name)
        result = self.fleet.kitctl_run(terminal, ['read', path, '--device', selector])
        self.assertEqual(result.returncode, 0, result.stderr)
        return path

    def same_configuration(self, terminal, first, second):
        return self.fleet.kitctl_run(terminal, ['diff', first, second]).returncode == 0

    def controller_files(self):
        found = []
        for folder, _, names in os.walk(self.play_dir):
            found += [os.path.join(folder, name) for name in names if name != 'backup.yml']
        return sorted(found)

    def test_1_each_backup_holds_what_its_keyboard_held_before(self):
        before = {'till': [self.fleet.config_a], 'remote': [self.config_c], 'pair': [self.fleet.config_a, self.config_c],
                  'named': [self.config_c], 'elsewhere': [self.config_c, self.fleet.config_a]}
        # Where each keyboard's backup goes, by its identity (its emulator's state file).
        expected = {
            'till': [r'backup/till_state-flash0_%s\.dat' % STAMP],
            'remote': [r'backup/remote_state-flash0_%s\.dat' % STAMP],
            'pair': [r'backup/pair_state-flash0_%s\.dat' % STAMP, r'backup/pair_state-flash1_%s\.dat' % STAMP],
            'named': [r'backup/till-before\.dat'],
            'elsewhere': [r'saved/before_state-flash0\.dat', r'saved/before_state-flash1\.dat'],
        }
        reads = {}
        for host, configs in before.items():
            for index, (selector, config) in enumerate(zip(self.fleet.selectors[host], configs)):
                written = self.fleet.kitctl_run(host, ['write', config, '--device', selector])
                self.assertEqual(written.returncode, 0, written.stderr)
                reads[selector] = self.read(host, selector, '%s-%d-before.dat' % (host, index))
        self.fleet.use(self.fleet.config_b)

        run = self.run_play(','.join(before))
        self.assertEqual(run.rc, 0, run.output)
        for host in before:
            with self.subTest(host=host):
                result = run.result(host)
                selectors = self.fleet.selectors[host]
                self.assertEqual([(k['selector'], k['outcome']) for k in result['keyboards']],
                                 [(selector, 'written') for selector in selectors])
                paths = [k['backup_path'] for k in result['keyboards']]
                self.assertEqual(result['backup_path'], paths)
                for selector, path, pattern in zip(selectors, paths, expected[host]):
                    self.assertRegex(os.path.relpath(path, self.play_dir), '^%s$' % pattern)
                    self.assertTrue(self.same_configuration(host, path, reads[selector]), path)
                    self.assertTrue(self.fleet.keyboard_holds(host, selector, self.fleet.config_b))
                    # The bytes reach no callback: the tree callback's record and the output lack them.
                    with open(path, 'rb') as saved:
                        self.assertNotIn(base64.b64encode(saved.read()).decode()[:80], run.output + str(result))
        with open(self.fleet.ssh.log.name) as log:
            self.assertIn('Accepted publickey', log.read(), 'the remote terminal was not reached over ssh')
        files = self.controller_files()
        self.assertEqual(files, sorted(path for host in before for path in run.result(host)['backup_path']))

        # Nothing differs now: nothing is written, nothing backed up.
        again = self.run_play(','.join(before))
        self.assertEqual(again.rc, 0, again.output)
        for host in before:
            self.assertEqual(again.result(host)['backup_path'], [], host)
            self.assertNotIn('backup_path', again.result(host)['keyboards'][0])
        self.assertEqual(self.controller_files(), files)

    def test_2_check_mode_backs_up_and_writes_nothing(self):
        self.fleet.use(self.fleet.config_a)
        files = self.controller_files()
        run = self.run_play('till,pair', ['--check'])
        self.assertEqual(run.rc, 0, run.output)
        for host in ('till', 'pair'):
            self.assertTrue(run.result(host)['changed'], host)
            self.assertEqual(run.result(host)['backup_path'], [], host)
            self.assertTrue(self.fleet.holds(host, self.fleet.config_b), host)
        self.assertEqual(self.controller_files(), files)

    def test_3_a_backup_that_cannot_be_made_writes_nothing(self):
        cases = [
            # host, what the failure says
            ('unreadable', r'^the backup read failed: the keyboard could not read its stored configuration'),
            ('blocked', r"^cannot store backups in '%s'" % re.escape(self.not_a_folder)),
        ]
        for host, _ in cases:
            self.fleet.holds_directly(host, self.fleet.config_a)
        self.fleet.use(self.fleet.config_b)
        # Compared with a file that differs: the backup's read is the keyboard's first.
        self.fleet.plan('unreadable', diff_against=self.fleet.config_a)
        files = self.controller_files()
        for host, reason in cases:
            with self.subTest(host=host):
                run = self.run_play(host)
                self.assertEqual(run.rc, 2, run.output)
                result = run.result(host)
                self.assertRegex(result['backup_error'], reason)
                self.assertIn('nothing was written' if host == 'unreadable' else 'nothing written', result['msg'])
                self.assertFalse(result['changed'])
                self.assertEqual(result['backup_path'], [])
                self.assertEqual([k['outcome'] for k in result['keyboards']], ['failed'] if host == 'unreadable' else [])
                self.assertTrue(self.fleet.holds(host, self.fleet.config_a), 'the keyboard was written')
                self.assertEqual(self.controller_files(), files)
        with open(self.not_a_folder) as kept:
            self.assertEqual(kept.read(), 'kept as it is\n')

    def test_4_a_backup_that_cannot_be_stored_after_the_write_fails_saying_so(self):
        self.fleet.holds_directly('taken', self.fleet.config_a)
        self.fleet.use(self.fleet.config_b)
        files = self.controller_files()
        run = self.run_play('taken')
        self.assertEqual(run.rc, 2, run.output)
        result = run.result('taken')
        self.assertEqual(result['backup_error'], "cannot store the backup of %s in '%s': Is a directory"
                         % (self.fleet.selectors['taken'][0], self.taken))
        self.assertIn('(the keyboards were written)', result['msg'])
        self.assertTrue(result['changed'])
        self.assertEqual(result['backup_path'], [])
        self.assertTrue(self.fleet.holds('taken', self.fleet.config_b))
        self.assertEqual(self.controller_files(), files)  # no part of the file left behind


def main():
    if len(sys.argv) < 4:
        sys.exit('usage: backup_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]')
    if shutil.which('ansible-playbook') is None:
        sys.exit('ansible-playbook not found: install ansible-core (scripts/setup does)')
    fleet_test.FleetTest.kitctl, fleet_test.FleetTest.kitemu = os.path.abspath(sys.argv[1]), os.path.abspath(
        sys.argv[2])
    fleet_test.COLLECTIONS = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)


if __name__ == '__main__':
    main()
