#!/usr/bin/env python3
"""The keyboardkit.pos collection run by the real ansible-playbook against a fleet of terminals
on this machine: each terminal is a host with ansible_connection=local and its own runtime
folder (XDG_RUNTIME_DIR, set by the play's environment), in which its own kitemu processes are
its keyboards. One terminal is reached over ssh instead, through an sshd the test starts on a
loopback port with a throw-away host key and user key. The steps build on each other, as a
fleet's administrator would run them:

  first run       every terminal with a keyboard is written (changed); a keyboard that refuses
                  to store fails its terminal with kitctl's reason (beside another one that is
                  written), a terminal without keyboard fails clearly, and the others succeed
                  all the same
  second run      nothing differs, nothing is written (changed=0)
  check mode      a new configuration: reported as changes, keyboards untouched
  diff mode       the new configuration written, the changed keys shown before and after
  keyboard_info   the two keyboards of one terminal and what they store

Usage: fleet_test.py KITCTL KITEMU COLLECTIONS   (COLLECTIONS: the build's folder holding
ansible_collections/, the collection with the models filled in)
"""

import getpass
import json
import os
import socket
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
EXAMPLE = os.path.join(REPO, 'tests', 'data', 'brindle_example.dat')
MODEL = 'brindle'
# The folder holding ansible_collections/ (given on the command line).
COLLECTIONS = None

# The terminals: their keyboards (kitemu's extra arguments, one list per keyboard) and host
# variables. till2 gets its configuration as content from the controller instead of a path.
TERMINALS = {
    'till1': {'keyboards': [[]], 'vars': {}},
    'till2': {'keyboards': [[]], 'vars': {'content_from_controller': True}},
    'till3': {'keyboards': [[]], 'vars': {'kit_read_back': True}},
    'pair': {'keyboards': [[], []], 'vars': {'kit_device': 'all'}},
    'remote': {'keyboards': [[]], 'vars': {}, 'ssh': True},
    # Refuses to store the first image it receives: its previous configuration stays.
    'faulty': {'keyboards': [['--fault', 'refuse-commit']], 'vars': {}},
    'empty': {'keyboards': [], 'vars': {}},
    # Two keyboards, the second refusing: the first is written all the same.
    'mixed': {'keyboards': [[], ['--fault', 'refuse-commit']], 'vars': {'kit_device': 'all'}},
}
FAILING = ('faulty', 'empty', 'mixed')
HEALTHY = [name for name in TERMINALS if name not in FAILING]
KEYBOARDS_WRITTEN = sum(len(TERMINALS[name]['keyboards']) for name in HEALTHY)


# The example with key 1 sending another key on layer 1, card track 2 on with Enter, and key
# repeat off: four differences.
CHANGES = [('<1 1 43 60 >', '<1 1 44 >'), ('<1 0 0 0', '<1 1 1 0'), ('<1 1 1 0 >', '<1 0 1 0 >')]
KEY_1_CHANGED = [44]


def changed_configuration(text):
    for old, new in CHANGES:
        if old not in text:
            raise RuntimeError('the example no longer holds %r, which this test changes' % old)
        text = text.replace(old, new, 1)
    return text


SSH_CONFIG = """Port {port}
ListenAddress {address}
HostKey {root}/host_key
AuthorizedKeysFile {root}/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
PidFile none
Subsystem sftp internal-sftp
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


class SshServer:
    """sshd on a loopback port for the user running the test, with its own keys; or on address,
    run through prefix (ip netns exec NAME: in a network namespace of its own)."""

    def __init__(self, root, address='127.0.0.1', prefix=()):
        self.address = address
        self.root = os.path.join(root, 'ssh')
        os.mkdir(self.root, 0o700)
        for key in ('host_key', 'user_key'):
            subprocess.run(['ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-f', os.path.join(self.root, key)],
                           check=True)
        shutil.copyfile(os.path.join(self.root, 'user_key.pub'), os.path.join(self.root, 'authorized_keys'))
        self.key = os.path.join(self.root, 'user_key')
        self.port = free_port()
        config = os.path.join(self.root, 'sshd_config')
        with open(config, 'w') as out:
            out.write(SSH_CONFIG.format(port=self.port, root=self.root, address=address))
        if os.geteuid() == 0:
            # sshd run by root wants its privilege separation folder, which the service makes at boot.
            os.makedirs('/run/sshd', mode=0o755, exist_ok=True)
        self.log = open(os.path.join(self.root, 'sshd.log'), 'w')
        self.process = subprocess.Popen(list(prefix) + ['/usr/sbin/sshd', '-D', '-e', '-f', config], stderr=self.log)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection((address, self.port), timeout=1).close()
                break
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.fail('sshd did not start')
                time.sleep(0.05)
        # A login refused (an account sshd takes for locked, a shell it does not accept) is said
        # here with sshd's reason, rather than as an unreachable host later.
        probe = subprocess.run(['ssh', '-p', str(self.port), '-i', self.key, '-o', 'BatchMode=yes',
                                '-o', 'UserKnownHostsFile=/dev/null', '-o', 'StrictHostKeyChecking=no',
                                '-o', 'IdentitiesOnly=yes', '%s@%s' % (getpass.getuser(), address), 'true'],
                               capture_output=True, text=True, timeout=30)
        if probe.returncode != 0:
            self.fail('ssh login to this user failed: ' + probe.stderr.strip())

    def fail(self, what):
        self.stop()
        with open(self.log.name) as log:
            raise RuntimeError('%s; sshd said:\n%s' % (what, log.read()))

    def host_vars(self):
        return {'ansible_connection': 'ssh', 'ansible_host': self.address, 'ansible_port': self.port,
                'ansible_user': getpass.getuser(), 'ansible_ssh_private_key_file': self.key,
                'ansible_ssh_common_args': '-o UserKnownHostsFile=/dev/null -o StrictHostKeyChecking=no '
                                           '-o IdentitiesOnly=yes'}

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()


class Fleet:
    """The terminals' runtime folders and keyboards, the inventory and the configurations."""

    # terminals as TERMINALS; pacing: the emulators answer at USB speed (for the benchmark).
    def __init__(self, kitctl, kitemu, terminals=None, pacing=False):
        self.kitctl = kitctl
        self.kitemu = kitemu
        self.terminals = TERMINALS if terminals is None else terminals
        self.pacing = [] if pacing else ['--no-pacing']
        self.root = tempfile.mkdtemp(prefix='kit-fleet-')
        self.processes = []
        self.selectors = {}
        self.ssh = None
        # The emulators' messages, shown when one does not attach.
        self.emulator_log = open(os.path.join(self.root, 'kitemu.log'), 'w')
        with open(EXAMPLE, encoding='latin-1', newline='') as example:
            text = example.read()
        self.config_a = self.write_file('a.dat', text)
        self.config_b = self.write_file('b.dat', changed_configuration(text))
        self.config = self.write_file('config.dat', text)  # what the inventory names; replaced per step

    def write_file(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, 'w', encoding='latin-1', newline='') as out:
            out.write(text)
        return path

    def ssh_server(self):
        return SshServer(self.root)

    def runtime(self, terminal):
        return os.path.join(self.root, terminal)

    def start(self):
        if any(spec.get('ssh') for spec in self.terminals.values()):
            self.ssh = self.ssh_server()
        launched = {}
        for terminal, spec in self.terminals.items():
            os.mkdir(self.runtime(terminal), 0o700)
            launched[terminal] = []
            for index, extra in enumerate(spec['keyboards']):
                state = os.path.join(self.runtime(terminal), 'flash%d.bin' % index)
                process = subprocess.Popen(
                    [self.kitemu, '--model', MODEL, '--state', state] + self.pacing + extra,
                    env=self.env(terminal), stderr=self.emulator_log)
                self.processes.append(process)
                launched[terminal].append(process.pid)
        for terminal, spec in self.terminals.items():
            listed = self.wait_for_keyboards(terminal, len(spec['keyboards']))
            # In the order the keyboards were started (as the terminal's list gives them, faults
            # and all), not in the order kitctl lists them: that sorts by name, and
            # 'brindle-10004' comes before 'brindle-9993'.
            self.selectors[terminal] = sorted(listed, key=lambda selector: launched[terminal].index(
                int(selector.rsplit('-', 1)[1])))

    def stop(self):
        if self.ssh is not None:
            self.ssh.stop()
        for process in self.processes:
            process.send_signal(signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.emulator_log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def env(self, terminal):
        return dict(os.environ, XDG_RUNTIME_DIR=self.runtime(terminal), LC_ALL='C')

    def kitctl_run(self, terminal, args):
        return subprocess.run([self.kitctl, '--model', MODEL] + args, env=self.env(terminal),
                              capture_output=True, text=True, timeout=60)

    def wait_for_keyboards(self, terminal, count):
        deadline = time.monotonic() + 10
        while True:
            listed = self.kitctl_run(terminal, ['devices', '--json'])
            selectors = [device['selector'] for device in json.loads(listed.stdout)['devices']]
            if len(selectors) == count or time.monotonic() > deadline:
                if len(selectors) != count:
                    with open(self.emulator_log.name) as log:
                        raise RuntimeError('%s: %d keyboards attached, expected %d; kitemu said:\n%s'
                                           % (terminal, len(selectors), count, log.read()))
                return selectors
            time.sleep(0.05)

    def holds(self, terminal, config):
        """Whether every keyboard of the terminal holds config, as kitctl read finds it."""
        for index, selector in enumerate(self.selectors[terminal]):
            read = os.path.join(self.root, '%s-%d-read.dat' % (terminal, index))
            result = self.kitctl_run(terminal, ['read', read, '--device', selector])
            if result.returncode != 0:
                raise RuntimeError('%s: kitctl read failed: %s' % (selector, result.stderr))
            if self.kitctl_run(terminal, ['diff', config, read]).returncode != 0:
                return False
        return True

    def inventory(self):
        """The inventory (YAML, written as JSON): one host per terminal, all run on this machine."""
        hosts = {}
        for terminal, spec in self.terminals.items():
            host = {'ansible_connection': 'local', 'ansible_python_interpreter': sys.executable,
                    'kit_runtime': self.runtime(terminal)}
            if spec['vars'].get('content_from_controller'):
                # Read on the controller by the file lookup and sent with the task.
                host['kit_content'] = "{{ lookup('file', '%s') }}" % self.config
            else:
                host['kit_config'] = self.config
            host.update((key, value) for key, value in spec['vars'].items() if key.startswith('kit_'))
            if spec.get('ssh'):
                host.update(self.ssh.host_vars())
            hosts[terminal] = host
        inventory = {'terminals': {'hosts': hosts, 'vars': {'kitctl': self.kitctl}}}
        return self.write_file('inventory.yml', json.dumps(inventory, indent=2))

    def use(self, config):
        """The configuration the terminals must hold from now on (the inventory's file)."""
        shutil.copyfile(config, self.config)


class Playbook:
    """One ansible-playbook run: its exit code, output and each host's task result. With
    background, started only: wait() ends it."""

    # env_extra (or env): more of the environment, over the defaults below (another callback, say).
    def __init__(self, fleet, playbook, extra_args=(), limit=None, extra_vars=None, background=False, env=None,
                 env_extra=None):
        self.tree = tempfile.mkdtemp(dir=fleet.root, prefix='tree-')
        environment = dict(os.environ,
                           ANSIBLE_COLLECTIONS_PATH=COLLECTIONS,
                           ANSIBLE_CALLBACKS_ENABLED='tree',
                           ANSIBLE_CALLBACK_TREE_DIR=self.tree,
                           ANSIBLE_HOST_KEY_CHECKING='False',
                           ANSIBLE_NOCOLOR='1',
                           ANSIBLE_RETRY_FILES_ENABLED='False',
                           ANSIBLE_LOCAL_TEMP=os.path.join(fleet.root, 'ansible-local'),
                           ANSIBLE_REMOTE_TEMP=os.path.join(fleet.root, 'ansible-remote'),
                           ANSIBLE_SSH_CONTROL_PATH_DIR=os.path.join(fleet.root, 'cp'),
                           LC_ALL='C.UTF-8')
        environment.update(env or {})
        environment.update(env_extra or {})
        command = ['ansible-playbook', '-i', fleet.inventory_path, os.path.join(HERE, playbook)]
        command += list(extra_args)
        if limit:
            command += ['--limit', limit]
        for key, value in (extra_vars or {}).items():
            command += ['-e', json.dumps({key: value})]
        self.started = time.monotonic()
        # stdin is nobody's: an inherited one may have been made non-blocking by another process
        # (tests run at once share ctest's), which ansible-playbook refuses to start with.
        self.process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)
        if not background:
            self.wait()

    def wait(self, timeout=120):
        try:
            self.output = self.process.communicate(timeout=timeout)[0]
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError('ansible-playbook still ran after %d s:\n%s'
                                 % (timeout, self.process.communicate()[0]))
        self.seconds = time.monotonic() - self.started
        self.rc = self.process.returncode
        self.results = {}
        for host in os.listdir(self.tree):
            with open(os.path.join(self.tree, host)) as result:
                self.results[host] = json.load(result)
        return self

    def result(self, host):
        if host not in self.results:
            raise AssertionError('no result for %s:\n%s' % (host, self.output))
        return self.results[host]


class FleetTest(unittest.TestCase):
    """The steps in order (unittest runs them by name); each starts from where the last ended."""

    kitctl = None
    kitemu = None

    @classmethod
    def setUpClass(cls):
        cls.fleet = Fleet(cls.kitctl, cls.kitemu)
        try:
            cls.fleet.start()
            cls.fleet.inventory_path = cls.fleet.inventory()
        except BaseException:
            cls.fleet.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.fleet.stop()

    # The tree callback's results leave out "failed": the recap says it.
    def assertRecap(self, run, host, changed, failed):
        self.assertRegex(run.output, r'\n%s\s*: ok=\d+\s+changed=%d\s+unreachable=0\s+failed=%d'
                         % (host, changed, failed))

    def assertOutcomes(self, result, outcome, count=1):
        self.assertEqual([k['outcome'] for k in result['keyboards']], [outcome] * count, result)

    def test_1_first_run_writes_every_terminal_and_fails_only_the_broken_ones(self):
        run = Playbook(self.fleet, 'keyboards.yml')
        self.assertEqual(run.rc, 2, run.output)  # ansible-playbook: some hosts failed
        for host in HEALTHY:
            with self.subTest(host=host):
                result = run.result(host)
                self.assertTrue(result['changed'], result)
                self.assertOutcomes(result, 'written', len(TERMINALS[host]['keyboards']))
                self.assertTrue(self.fleet.holds(host, self.fleet.config_a))
                self.assertRecap(run, host, changed=1, failed=0)

        faulty = run.result('faulty')
        self.assertEqual(faulty['rc'], 1)
        self.assertIn('could not store the image', faulty['msg'])
        self.assertIn(self.fleet.selectors['faulty'][0], faulty['msg'])
        self.assertOutcomes(faulty, 'failed')
        self.assertFalse(faulty['changed'])
        self.assertFalse(self.fleet.holds('faulty', self.fleet.config_a), 'the refused image was kept')
        self.assertRecap(run, 'faulty', changed=0, failed=1)

        self.assertNotIn('transfer mechanism failed', run.output)
        with open(self.fleet.ssh.log.name) as log:
            self.assertIn('Accepted publickey', log.read(), 'the remote terminal was not reached over ssh')

        mixed = run.result('mixed')
        self.assertEqual([(k['selector'], k['outcome']) for k in mixed['keyboards']],
                         list(zip(self.fleet.selectors['mixed'], ['written', 'failed'])))
        self.assertTrue(mixed['changed'])
        self.assertTrue(mixed['msg'].startswith('1 of 2 keyboards failed: %s: write failed'
                                                % self.fleet.selectors['mixed'][1]), mixed['msg'])
        self.assertRecap(run, 'mixed', changed=0, failed=1)  # the recap counts a failed task as failed only

        empty = run.result('empty')
        self.assertEqual(empty['rc'], 3)
        self.assertEqual(empty['msg'], 'no brindle keyboard attached to this host')
        self.assertRecap(run, 'empty', changed=0, failed=1)

    def test_2_second_run_changes_nothing(self):
        run = Playbook(self.fleet, 'keyboards.yml', limit=','.join(HEALTHY))
        self.assertEqual(run.rc, 0, run.output)
        for host in HEALTHY:
            with self.subTest(host=host):
                self.assertFalse(run.result(host)['changed'])
                self.assertOutcomes(run.result(host), 'unchanged', len(TERMINALS[host]['keyboards']))
                self.assertRecap(run, host, changed=0, failed=0)

    def test_3_check_mode_reports_the_changes_and_writes_nothing(self):
        self.fleet.use(self.fleet.config_b)
        run = Playbook(self.fleet, 'keyboards.yml', ['--check'], limit=','.join(HEALTHY))
        self.assertEqual(run.rc, 0, run.output)
        for host in HEALTHY:
            with self.subTest(host=host):
                result = run.result(host)
                self.assertTrue(result['changed'])
                self.assertOutcomes(result, 'would write', len(TERMINALS[host]['keyboards']))
                self.assertIn({'place': 'key 1, Layer 1', 'before': 'a + b', 'after': 's'},
                              result['keyboards'][0]['differences'])
                self.assertEqual(len(result['keyboards'][0]['differences']), 4)
                self.assertTrue(self.fleet.holds(host, self.fleet.config_a), 'check mode wrote a keyboard')

    def test_4_diff_mode_shows_each_keyboards_changes_as_it_writes_them(self):
        run = Playbook(self.fleet, 'keyboards.yml', ['--diff'], limit=','.join(HEALTHY))
        self.assertEqual(run.rc, 0, run.output)
        for host in HEALTHY:
            with self.subTest(host=host):
                self.assertOutcomes(run.result(host), 'written', len(TERMINALS[host]['keyboards']))
                self.assertTrue(self.fleet.holds(host, self.fleet.config_b))
        # Before (the keyboard) and after (the configuration), once per keyboard written.
        for selector in self.fleet.selectors['pair'] + self.fleet.selectors['till1']:
            self.assertIn('--- before: keyboard %s\n' % selector, run.output)
        self.assertIn('+++ after: configuration (content)\n', run.output)  # till2's
        for line in ['-key 1, Layer 1: a + b', '+key 1, Layer 1: s', '-card track 2, enabled: off',
                     '+card track 2, enabled: on', '-card track 2, Enter: off', '+card track 2, Enter: on',
                     '-repeat: on', '+repeat: off']:
            self.assertEqual(run.output.count('\n%s\n' % line), KEYBOARDS_WRITTEN, line + '\n' + run.output)

    def test_5_several_keyboards_need_device(self):
        # Without device, a terminal with two keyboards is refused rather than one written at random.
        run = Playbook(self.fleet, 'keyboards.yml', limit='pair', extra_vars={'kit_device': None})
        self.assertEqual(run.rc, 2, run.output)
        result = run.result('pair')
        self.assertIn('2 brindle keyboards attached', result['msg'])
        self.assertEqual(result['rc'], 2)
        # One named by its selector: it already holds the configuration.
        second = self.fleet.selectors['pair'][1]
        run = Playbook(self.fleet, 'keyboards.yml', limit='pair', extra_vars={'kit_device': second})
        self.assertEqual(run.rc, 0, run.output)
        self.assertEqual([(k['selector'], k['outcome']) for k in run.result('pair')['keyboards']],
                         [(second, 'unchanged')])

    def test_5_a_terminal_without_kitctl_fails_naming_it(self):
        run = Playbook(self.fleet, 'keyboards.yml', limit='till1', extra_vars={'kitctl': '/nonexistent/kitctl'})
        self.assertEqual(run.rc, 2, run.output)
        self.assertEqual(run.result('till1')['msg'], "kitctl '/nonexistent/kitctl' is not an executable file")

    def test_6_keyboard_info_lists_the_keyboards_and_what_they_store(self):
        run = Playbook(self.fleet, 'info.yml', extra_vars={'expected_key_1': KEY_1_CHANGED})
        self.assertEqual(run.rc, 0, run.output)
        self.assertRecap(run, 'pair', changed=0, failed=0)


def main():
    if len(sys.argv) < 4:
        sys.exit('usage: fleet_test.py KITCTL KITEMU COLLECTIONS [unittest arguments]')
    if shutil.which('ansible-playbook') is None:
        sys.exit('ansible-playbook not found: install ansible-core (scripts/setup does)')
    FleetTest.kitctl, FleetTest.kitemu = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    global COLLECTIONS
    COLLECTIONS = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)


if __name__ == '__main__':
    main()
