#!/usr/bin/env python3
"""keyboard_config's outcomes are true whatever happens around it, by the real ansible-playbook
against terminals on this machine (as fleet_test.py makes them; the kitctl the tasks run is
kitctl_hook.py, which lets the test act at a step of the module's work):

  LocalOutcomes   a file that is no configuration is refused (and written with force), content
                  with a byte that is not UTF-8 is written as it is, a kitctl that is a folder is
                  named, a keyboard unplugged between the compare and the write fails alone
                  while its neighbour is written, a task that times out before the write says
                  the keyboard may have been written while the module, its controller gone,
                  writes nothing, a read-back that fails after a verified write still says changed
  LostConnection  a terminal over ssh, its sshd in a network namespace of its own, whose sshd
                  is killed, or whose link is cut (a partition: the controller's keep-alives give
                  up, the terminal goes on), before the compare, between the compare and the
                  write, and after the keyboard committed: the controller says the keyboards may
                  have been written, the keyboard holds what the terminal's journal says, and the
                  next run reports it (run as root, which a namespace needs)

Usage: outcomes_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import fleet_test
from fleet_test import Fleet, Playbook

HOOK = os.path.join(fleet_test.HERE, 'kitctl_hook.py')
PARTITION_BOUND = 90  # seconds the whole play may take with a terminal cut off mid-task


class HookedFleet(Fleet):
    """A fleet whose tasks run kitctl through the hook; the test's own kitctl runs stay direct."""

    def start(self):
        super(HookedFleet, self).start()
        for terminal in self.terminals:
            self.plan(terminal)
        self.inventory_path = self.inventory()
        with open(self.inventory_path) as source:
            inventory = json.load(source)
        inventory['terminals']['vars']['kitctl'] = HOOK
        with open(self.inventory_path, 'w') as out:
            json.dump(inventory, out)

    def plan(self, terminal, **plan):
        plan['real'] = self.kitctl
        with open(os.path.join(self.runtime(terminal), 'hook.json'), 'w') as out:
            json.dump(plan, out)

    def at_step(self, terminal, step, timeout=60):
        """Waits until the terminal's hook is at step; returns the marker to remove to go on."""
        marker = os.path.join(self.runtime(terminal), 'at-' + step.replace(':', '-'))
        deadline = time.monotonic() + timeout
        while not os.path.exists(marker):
            if time.monotonic() > deadline:
                raise AssertionError('%s: the module never reached %s' % (terminal, step))
            time.sleep(0.02)
        return marker

    def holds_directly(self, terminal, config):
        """Writes config into every keyboard of the terminal, with kitctl, outside Ansible."""
        for selector in self.selectors[terminal]:
            written = self.kitctl_run(terminal, ['write', config, '--device', selector])
            if written.returncode != 0:
                raise RuntimeError('%s: %s' % (selector, written.stderr))

    def keyboard_holds(self, terminal, selector, config):
        read = os.path.join(self.root, 'read.dat')
        if self.kitctl_run(terminal, ['read', read, '--device', selector]).returncode != 0:
            raise RuntimeError('%s: kitctl read failed' % selector)
        return self.kitctl_run(terminal, ['diff', config, read]).returncode == 0

    def state(self, terminal):
        return os.path.join(self.runtime(terminal), 'state')

    def module_processes(self, terminal):
        """The terminal's processes other than its keyboards: the module, the hook, kitctl."""
        needle = ('XDG_RUNTIME_DIR=%s\0' % self.runtime(terminal)).encode()
        keyboards = set(process.pid for process in self.processes)
        found = []
        for pid in os.listdir('/proc'):
            if not pid.isdigit() or int(pid) in keyboards or int(pid) == os.getpid():
                continue
            try:
                with open('/proc/%s/environ' % pid, 'rb') as environ:
                    if needle in environ.read():
                        found.append(int(pid))
            except OSError:
                pass
        return found

    def wait_module_ended(self, terminal, timeout=60):
        deadline = time.monotonic() + timeout
        while self.module_processes(terminal):
            if time.monotonic() > deadline:
                raise AssertionError('%s: the module still runs' % terminal)
            time.sleep(0.05)


def write_bytes(fleet, name, data):
    path = os.path.join(fleet.root, name)
    with open(path, 'wb') as out:
        out.write(data)
    return path


def from_controller(path):
    return {'kit_config': '{{ omit }}', 'kit_content': "{{ lookup('file', '%s') }}" % path}


class LocalOutcomes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fleet = HookedFleet(fleet_test.FleetTest.kitctl, fleet_test.FleetTest.kitemu, terminals={
            'guard': {'keyboards': [[]], 'vars': {}},
            'pair': {'keyboards': [[], []], 'vars': {'kit_device': 'all'}},
            # Refuses the first read: the compare is made against a file, so it is the read-back.
            'readback': {'keyboards': [['--fault', 'fail-read']], 'vars': {'kit_read_back': True}},
        })
        try:
            cls.fleet.start()
        except BaseException:
            cls.fleet.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.fleet.stop()

    def test_a_file_that_is_no_configuration_is_refused_unless_forced(self):
        fleet = self.fleet
        with open(fleet_test.EXAMPLE, 'rb') as example:
            text = example.read()
        empty = write_bytes(fleet, 'empty.dat', b'')
        page = write_bytes(fleet, 'page.dat', b'<html><body><h1>502 Bad Gateway</h1></body></html>\n')
        utf16 = write_bytes(fleet, 'utf16.dat', text.decode('latin-1').encode('utf-16'))
        cases = [
            ('an empty file', {'kit_config': empty}, 'refused'),
            ('an error page sent as content', from_controller(page), 'refused'),
            ('a UTF-16 file', {'kit_config': utf16}, 'refused'),
            ('an empty file, forced', {'kit_config': empty, 'kit_force': True}, 'written'),
        ]
        for name, extra_vars, expected in cases:
            with self.subTest(name):
                fleet.holds_directly('guard', fleet.config_a)
                run = Playbook(fleet, 'keyboards.yml', limit='guard', extra_vars=extra_vars)
                result = run.result('guard')
                if expected == 'refused':
                    self.assertEqual(run.rc, 2, run.output)
                    self.assertIn('is not a configuration file (it holds no record); nothing written. Set force: '
                                  'true to write it all the same', result['msg'])
                    self.assertEqual(result['keyboards'], [])
                    self.assertTrue(fleet.holds('guard', fleet.config_a), 'the keyboard was written')
                else:
                    self.assertEqual(run.rc, 0, run.output)
                    self.assertEqual([k['outcome'] for k in result['keyboards']], ['written'])
                    self.assertTrue(fleet.holds('guard', empty))

    def test_content_with_a_byte_that_is_not_utf8_is_written_as_it_is(self):
        fleet = self.fleet
        with open(fleet_test.EXAMPLE, 'rb') as example:
            text = example.read()
        # A file name in GBK on the @file line, and the changed configuration.
        gbk = fleet_test.changed_configuration(text.decode('latin-1')).encode('latin-1').replace(
            b'USER.dat', '\u5e97\u94fa.dat'.encode('gbk'), 1)
        self.assertRaises(UnicodeDecodeError, gbk.decode, 'utf-8')
        path = write_bytes(fleet, 'gbk.dat', gbk)
        fleet.holds_directly('guard', fleet.config_a)
        run = Playbook(fleet, 'keyboards.yml', limit='guard', extra_vars=from_controller(path))
        self.assertEqual(run.rc, 0, run.output)
        self.assertEqual([k['outcome'] for k in run.result('guard')['keyboards']], ['written'])
        self.assertTrue(fleet.holds('guard', path))

    def test_a_kitctl_that_is_not_an_executable_file_is_named(self):
        not_executable = write_bytes(self.fleet, 'kitctl-text', b'#!/bin/sh\n')
        for name, kitctl in [('a folder', self.fleet.root), ('a file without execute permission', not_executable)]:
            with self.subTest(name):
                run = Playbook(self.fleet, 'keyboards.yml', limit='guard', extra_vars={'kitctl': kitctl})
                self.assertEqual(run.rc, 2, run.output)
                self.assertEqual(run.result('guard')['msg'], "kitctl '%s' is not an executable file" % kitctl)

    def test_a_keyboard_unplugged_before_the_write_fails_alone(self):
        fleet = self.fleet
        present, unplugged = fleet.selectors['pair']
        fleet.holds_directly('pair', fleet.config_a)
        fleet.plan('pair', pause=['before:write'])
        fleet.use(fleet.config_b)
        run = Playbook(fleet, 'keyboards.yml', limit='pair', background=True)
        marker = fleet.at_step('pair', 'before:write')
        keyboard = next(p for p in fleet.processes if p.pid == int(unplugged.rsplit('-', 1)[1]))
        keyboard.terminate()
        keyboard.wait(timeout=10)
        os.remove(marker)
        run.wait()
        fleet.plan('pair')
        result = run.result('pair')
        self.assertEqual(run.rc, 2, run.output)
        self.assertEqual([(k['selector'], k['outcome'], k['changed']) for k in result['keyboards']],
                         [(present, 'written', True), (unplugged, 'failed', False)], result)
        self.assertTrue(result['changed'])
        self.assertEqual(result['msg'], '1 of 2 keyboards failed: %s: %s (kitctl exit 1)'
                         % (unplugged, result['keyboards'][1]['reason']))
        self.assertNotIn(present, result['keyboards'][1]['reason'])
        self.assertTrue(fleet.keyboard_holds('pair', present, fleet.config_b))

    def test_a_task_that_times_out_says_the_keyboard_may_be_written_and_the_module_writes_nothing(self):
        fleet = self.fleet
        fleet.holds_directly('guard', fleet.config_a)
        shutil.rmtree(fleet.state('guard'), ignore_errors=True)
        fleet.use(fleet.config_b)
        fleet.plan('guard', pause=['after:diff'])
        run = Playbook(fleet, 'keyboards.yml', limit='guard', background=True, extra_vars={'kit_timeout': 3})
        marker = fleet.at_step('guard', 'after:diff')
        run.wait()
        os.remove(marker)  # the module goes on only once its controller has given up on it
        fleet.wait_module_ended('guard')
        fleet.plan('guard')
        self.assertEqual(run.rc, 2, run.output)
        self.assertIn('the task timed out after 3 seconds while the module ran on the terminal; its keyboards may '
                      'have been written. Re-run the whole play', run.result('guard')['msg'])
        self.assertTrue(fleet.holds('guard', fleet.config_a), 'written with nobody to tell')
        again = Playbook(fleet, 'keyboards.yml', limit='guard')
        [keyboard] = again.result('guard')['keyboards']
        self.assertEqual((keyboard['previous']['outcome'], keyboard['outcome']),
                         ('not written, not reported', 'written'))

    def test_a_read_back_that_fails_after_a_verified_write_says_changed(self):
        fleet = self.fleet
        fleet.plan('readback', diff_against=fleet.config_a)
        fleet.use(fleet.config_b)
        run = Playbook(fleet, 'keyboards.yml', limit='readback')
        result = run.result('readback')
        self.assertEqual(run.rc, 2, run.output)
        self.assertTrue(result['changed'], result)
        [keyboard] = result['keyboards']
        self.assertEqual((keyboard['outcome'], keyboard['changed']), ('failed', True))
        self.assertRegex(keyboard['reason'], r'^written \(the keyboard confirmed the stored checksum\), but reading '
                                             r'back failed: ')
        self.assertTrue(fleet.holds('readback', fleet.config_b))


def ip(*args):
    subprocess.run(('ip',) + args, check=True, capture_output=True, text=True)


# Runs a command in the namespace NAME by nsenter, which only joins its network namespace: `ip
# netns exec` (and `ip -n`) also remount /sys in a mount namespace of their own, which fails
# where / is no mount point (a build in a chroot).
def in_namespace(name):
    return ['nsenter', '--net=/run/netns/' + name]


class Namespace:
    """A network namespace joined to this one by a veth pair, whose link can be cut. Named and
    numbered after this process, so that tests run at once do not meet."""

    def __init__(self):
        number = os.getpid() % 16384
        self.name = 'kitfleet-%d' % os.getpid()
        self.link = 'kfh%d' % number
        inner = 'kfn%d' % number
        net = '10.214.%d.%d' % (number * 4 // 256, number * 4 % 256)
        prefix = net.rsplit('.', 1)[0]
        host, self.address = '%s.%d' % (prefix, number * 4 % 256 + 1), '%s.%d' % (prefix, number * 4 % 256 + 2)
        ip('netns', 'add', self.name)
        try:
            ip('link', 'add', self.link, 'type', 'veth', 'peer', 'name', inner)
            ip('link', 'set', inner, 'netns', self.name)
            ip('addr', 'add', host + '/30', 'dev', self.link)
            ip('link', 'set', self.link, 'up')
            for command in (('addr', 'add', self.address + '/30', 'dev', inner), ('link', 'set', inner, 'up'),
                            ('link', 'set', 'lo', 'up')):
                subprocess.run(in_namespace(self.name) + ['ip'] + list(command), check=True, capture_output=True,
                               text=True)
        except BaseException:
            self.close()
            raise

    def prefix(self):
        return in_namespace(self.name)

    def cut(self):
        ip('link', 'set', self.link, 'down')

    def mend(self):
        ip('link', 'set', self.link, 'up')

    def close(self):
        subprocess.run(['ip', 'link', 'del', self.link], capture_output=True)
        subprocess.run(['ip', 'netns', 'del', self.name], capture_output=True)


class NamespacedFleet(HookedFleet):
    """The fleet whose ssh terminal's sshd runs in a network namespace."""

    def ssh_server(self):
        self.namespace = Namespace()
        return fleet_test.SshServer(self.root, address=self.namespace.address, prefix=self.namespace.prefix())

    def stop(self):
        try:
            super(NamespacedFleet, self).stop()
        finally:
            if getattr(self, 'namespace', None) is not None:
                self.namespace.close()


def sshd_sessions(listener):
    """The sshd processes below the listener: those of the connections it accepted."""
    parents = {}
    for pid in os.listdir('/proc'):
        try:
            with open('/proc/%s/stat' % pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            with open('/proc/%s/comm' % pid) as comm:
                parents[int(pid)] = (int(fields[1]), comm.read().strip())
        except (OSError, ValueError, IndexError):
            pass
    below, found = {listener}, []
    changed = True
    while changed:
        changed = False
        for pid, (parent, comm) in parents.items():
            if parent in below and pid not in below:
                below.add(pid)
                changed = True
                if comm == 'sshd':
                    found.append(pid)
    return found


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass  # ended by itself since it was listed


# (step at which the fault comes, the fault, pipelining, whether the keyboard is then written,
# what the next run finds in the journal)
LOST_CONNECTION_CASES = [
    ('before:diff', 'killed', False, False, 'not written, not reported'),
    ('after:diff', 'killed', False, False, 'not written, not reported'),
    ('after:diff', 'killed', True, False, 'not written, not reported'),
    ('after:write', 'killed', False, True, 'written, not reported'),
    # Cut off, the terminal's end stays open: the module cannot tell and goes on; its result
    # never gets acknowledged.
    ('before:diff', 'cut off', True, True, 'written, not reported'),
    ('after:diff', 'cut off', False, True, 'written, not reported'),
    ('after:write', 'cut off', True, True, 'written, not reported'),
]


@unittest.skipUnless(os.geteuid() == 0, 'a network namespace needs root')
class LostConnection(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fleet = NamespacedFleet(fleet_test.FleetTest.kitctl, fleet_test.FleetTest.kitemu, terminals={
            'remote': {'keyboards': [[]], 'vars': {}, 'ssh': True},
            'till': {'keyboards': [[]], 'vars': {}},
        })
        try:
            cls.fleet.start()
        except BaseException:
            cls.fleet.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.fleet.stop()

    def run_play(self, pipelining, background=False):
        # The keep-alives the collection's documentation gives, shortened.
        args = self.fleet.ssh.host_vars()['ansible_ssh_common_args'] + ' -o ServerAliveInterval=2 ' \
                                                                       '-o ServerAliveCountMax=2'
        return Playbook(self.fleet, 'keyboards.yml', background=background,
                        extra_vars={'ansible_ssh_common_args': args, 'ansible_pipelining': pipelining})

    def test_every_outcome_is_true_when_the_connection_is_lost(self):
        fleet = self.fleet
        [selector] = fleet.selectors['remote']
        for step, fault, pipelining, written, journal in LOST_CONNECTION_CASES:
            with self.subTest(step=step, fault=fault, pipelining=pipelining):
                fleet.holds_directly('remote', fleet.config_a)
                shutil.rmtree(fleet.state('remote'), ignore_errors=True)
                fleet.use(fleet.config_b)
                fleet.plan('remote', pause=[step])
                run = self.run_play(pipelining, background=True)
                marker = fleet.at_step('remote', step)
                sessions = sshd_sessions(fleet.ssh.process.pid)
                self.assertTrue(sessions, 'no sshd serves the task')
                if fault == 'killed':
                    kill(sessions)
                else:
                    fleet.namespace.cut()
                os.remove(marker)
                try:
                    run.wait(timeout=PARTITION_BOUND)
                    fleet.wait_module_ended('remote')
                finally:
                    fleet.namespace.mend()
                    kill(sshd_sessions(fleet.ssh.process.pid))
                    fleet.plan('remote')

                result = run.result('remote')
                self.assertTrue(result.get('unreachable'), result)
                self.assertIn('its keyboards may have been written. Re-run the whole play', result['msg'])
                self.assertEqual(result['outcome'], 'unknown')
                self.assertIn(run.result('till')['keyboards'][0]['outcome'], ('written', 'unchanged'))
                self.assertEqual(fleet.holds('remote', fleet.config_b), written)

                again = self.run_play(pipelining)
                [keyboard] = again.result('remote')['keyboards']
                self.assertEqual(keyboard['previous']['outcome'], journal, again.output)
                self.assertEqual(keyboard['outcome'], 'unchanged' if written else 'written')
                self.assertIn('%s: the outcome of its last write' % selector, again.output)
                self.assertTrue(fleet.holds('remote', fleet.config_b))
        # Told once: the run after says nothing more of it.
        self.assertNotIn('previous', self.run_play(pipelining).result('remote')['keyboards'][0])


def main():
    if len(sys.argv) < 4:
        sys.exit('usage: outcomes_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]')
    if shutil.which('ansible-playbook') is None:
        sys.exit('ansible-playbook not found: install ansible-core (scripts/setup does)')
    fleet_test.FleetTest.kitctl, fleet_test.FleetTest.kitemu = os.path.abspath(sys.argv[1]), os.path.abspath(
        sys.argv[2])
    fleet_test.COLLECTIONS = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)


if __name__ == '__main__':
    main()
