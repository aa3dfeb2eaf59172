"""A private desktop for tests through the accessibility tree: an Xvfb display with a window
manager (openbox, which xdotool asks to activate a window where a user would click it), a D-Bus
session bus (on which the at-spi bus is started on demand, as on a desktop), and the programs run
there against a software keyboard (kitemu) in a runtime folder of their own. Waits are on the
tree's state with a deadline, never plain sleeps.

Import this module before pyatspi: pyatspi connects to the session bus found in the environment
when it is imported, and that must be the private one.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEADLINE = 20.0  # seconds a window or a state may take to appear under a loaded CI machine


class Desktop:
    """Xvfb and a session bus, with this process's environment pointed at them."""

    def __init__(self):
        self.processes = []
        self.root = tempfile.mkdtemp(prefix='kit-a11y-')
        try:
            self._start_desktop()
        except BaseException:
            self.close()  # the processes started so far would otherwise outlive the test
            raise

    def _start_desktop(self):
        read_fd, write_fd = os.pipe()
        self._start(['Xvfb', '-displayfd', str(write_fd), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                    pass_fds=(write_fd,))
        os.close(write_fd)
        display = self._read_line(read_fd, 'Xvfb')
        os.environ['DISPLAY'] = ':' + display
        # A window manager, as on a desktop: it gives the focus back to the window below when a
        # dialog closes, which is where the user's next key goes. A window mapped before it has
        # taken the screen is never given the focus, so the programs start only once it has.
        log_path = os.path.join(self.root, 'openbox.log')
        with open(log_path, 'w') as log:
            window_manager = self._start(['openbox', '--sm-disable', '--config-file',
                                          os.path.join(HERE, 'openbox.xml')], stdout=log, stderr=log)
        try:
            wait_for(lambda: window_manager.poll() is not None or window_manager_running(),
                     'openbox to manage the screen')
            if window_manager.poll() is not None:
                raise AssertionError('openbox ended with status %d' % window_manager.returncode)
        except AssertionError as error:
            raise AssertionError('%s; openbox said: %r' % (error, read_text(log_path))) from None
        read_fd, write_fd = os.pipe()
        self._start(['dbus-daemon', '--session', '--nofork', '--print-address=%d' % write_fd],
                    pass_fds=(write_fd,))
        os.close(write_fd)
        os.environ['DBUS_SESSION_BUS_ADDRESS'] = self._read_line(read_fd, 'dbus-daemon')
        # The programs see an accessibility bus only when something asks for it, as here.
        os.environ['QT_LINUX_ACCESSIBILITY_ALWAYS_ON'] = '1'
        os.environ['QT_ACCESSIBILITY'] = '1'
        for name in ('WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'AT_SPI_BUS_ADDRESS'):
            os.environ.pop(name, None)

    def _start(self, args, **kwargs):
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    @staticmethod
    def _read_line(fd, what):
        data = b''
        with os.fdopen(fd, 'rb') as pipe:
            while not data.endswith(b'\n'):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError('%s did not start' % what)
                data += chunk
        return data.decode().strip()

    def close(self):
        # Each process group: the bus's children (the at-spi bus launcher and its own bus) too.
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class Terminal:
    """A runtime and data folder with one software keyboard in it, as a till with one keyboard."""

    def __init__(self, desktop, kitemu, kitctl, model, name):
        self.kitctl = kitctl
        self.model = model
        self.folder = os.path.join(desktop.root, name)
        self.runtime = os.path.join(self.folder, 'runtime')
        self.data = os.path.join(self.folder, 'data')
        for folder in (self.runtime, self.data):
            os.makedirs(folder, mode=0o700)
        self.processes = []
        self.emulator = self.start([kitemu, '--model', model, '--state', os.path.join(self.folder, 'state.bin'),
                                    '--no-pacing'])
        wait_for(self.attached, 'kitemu attached')

    def environment(self, language):
        env = dict(os.environ)
        env.update({'XDG_RUNTIME_DIR': self.runtime, 'XDG_DATA_HOME': self.data, 'LANG': language,
                    'LC_ALL': '', 'LC_MESSAGES': '', 'QT_QPA_PLATFORM': 'xcb'})
        return env

    def start(self, args, language='C.UTF-8'):
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, env=self.environment(language),
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def attached(self):
        return self.run_kitctl('devices').returncode == 0

    def run_kitctl(self, *args):
        return subprocess.run([self.kitctl, '--model', self.model] + list(args), env=self.environment('C.UTF-8'),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)

    def read_keyboard(self):
        """The configuration the keyboard holds, as kitctl read saves it (text)."""
        path = os.path.join(self.folder, 'read.dat')
        result = self.run_kitctl('read', path)
        if result.returncode != 0:
            raise RuntimeError('kitctl read failed: %s' % result.stderr)
        with open(path, 'rb') as file:
            return file.read().split(b'\0')[0].decode('ascii')

    def stop(self, process):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def close(self):
        for process in reversed(self.processes):
            self.stop(process)


def read_text(path):
    with open(path, errors='replace') as file:
        return file.read()


def xdotool(*args):
    return subprocess.run(['xdotool'] + list(args), stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=60)


def window_manager_running():
    """Whether an EWMH window manager manages the display (it publishes the current desktop)."""
    return xdotool('get_desktop').returncode == 0


def activate(process):
    """Makes the window the process shows the active one, as a click on it or on a task bar
    does, and waits until the window manager says it is: which window a new one's focus goes to
    is the window manager's policy and timing, not something a test can wait on."""
    shown = wait_for(lambda: xdotool('search', '--onlyvisible', '--pid', str(process.pid)).stdout.split(),
                     'a window shown by process %d' % process.pid)
    if len(shown) != 1:
        raise AssertionError('process %d shows %d windows, not one' % (process.pid, len(shown)))
    result = xdotool('windowactivate', '--sync', shown[0])
    if result.returncode != 0:
        raise AssertionError('cannot activate window %s: %s' % (shown[0], result.stderr))


def wait_for(condition, what, deadline=DEADLINE):
    """condition()'s first true value; fails after the deadline."""
    end = time.monotonic() + deadline
    delay = 0.02
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(delay)  # polling the tree: the next look, not a guess at how long something takes
        delay = min(delay * 2, 0.2)
