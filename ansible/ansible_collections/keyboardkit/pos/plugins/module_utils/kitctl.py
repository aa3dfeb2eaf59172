# -*- coding: utf-8 -*-
# What both modules need from kitctl: finding it, running it with --json and reading its answer,
# and choosing the keyboards a task means. kitctl does the work; these helpers only ask it and
# turn its exit codes into results (0 success, 1 differences or a failed transfer, 2 bad usage
# or an unreadable file, 3 no keyboard attached).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import subprocess

MODELS = ['brindle', 'sorrel', 'tallow', 'quill']

EXIT_OK = 0
EXIT_FAILED = 1
EXIT_USAGE = 2
EXIT_NO_DEVICE = 3


class KitctlError(Exception):
    """kitctl refused or failed: its own reason (its last stderr line) and exit code."""

    def __init__(self, reason, rc):
        super(KitctlError, self).__init__(reason)
        self.reason = reason
        self.rc = rc


def kitctl_reason(stderr, rc):
    # kitctl says every error in one line "kitctl: reason"; with several, the last is the one
    # that ended the command.
    lines = [line for line in stderr.splitlines() if line.strip()]
    if not lines:
        return 'kitctl ended with exit code %d and no message' % rc
    last = lines[-1]
    return last[len('kitctl: '):] if last.startswith('kitctl: ') else last


class Kitctl:
    """One model's kitctl, run on the managed host (as processes of the module's own)."""

    def __init__(self, module, path, model):
        self.module = module
        self.model = model
        self.path = self._find(path)

    def _find(self, path):
        if os.sep not in path:
            found = self.module.get_bin_path(path)
            if found is None:
                self.module.fail_json(msg="kitctl '%s' not found on PATH; install the keyboardkit package or set "
                                          "the kitctl option to its path" % path, rc=127)
            return found
        if not os.access(path, os.X_OK):
            self.module.fail_json(msg="kitctl '%s' is not an executable file" % path, rc=127)
        return path

    def start(self, args):
        """kitctl --model MODEL args..., started and not waited for, so that several keyboards,
        each on its own wire, are compared at once; finish() waits for it."""
        # LC_ALL=C keeps kitctl's messages the same whatever the host's locale.
        return subprocess.Popen([self.path, '--model', self.model] + args, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=dict(os.environ, LC_ALL='C'), universal_newlines=True)

    @staticmethod
    def finish(process):
        """(rc, stdout, stderr) of a started kitctl once it has ended."""
        out, err = process.communicate()
        return process.returncode, out, err

    def run(self, args):
        """(rc, stdout, stderr) of kitctl --model MODEL args..."""
        return self.finish(self.start(args))

    def run_json(self, args, answers=(EXIT_OK,)):
        """The JSON document kitctl printed, for an exit code that comes with one; else KitctlError."""
        rc, out, err = self.run(args)
        if rc not in answers or not out.strip():
            raise KitctlError(kitctl_reason(err, rc), rc)
        try:
            return rc, json.loads(out)
        except ValueError:
            raise KitctlError('kitctl printed no JSON: %s' % out.strip()[:200], rc)

    def devices(self):
        """The keyboards of the model attached to this host (an empty list when none)."""
        rc, listed = self.run_json(['devices', '--json'], answers=(EXIT_OK, EXIT_NO_DEVICE))
        return listed.get('devices', [])


def selectors(devices):
    return [device['selector'] for device in devices]


def choose_keyboards(devices, device, model):
    """The selectors a task means by device (None: the one attached; 'all'; or one selector).
    Raises KitctlError with exit code 3 when that is no keyboard, 2 when it is ambiguous."""
    attached = selectors(devices)
    if not attached:
        raise KitctlError('no %s keyboard attached to this host' % model, EXIT_NO_DEVICE)
    if device == 'all':
        return attached
    if not device:
        # Never guess among several: a fleet's tasks must not write whichever keyboard came first.
        if len(attached) > 1:
            raise KitctlError('%d %s keyboards attached (%s); set device to one of them, or to all'
                              % (len(attached), model, ', '.join(attached)), EXIT_USAGE)
        return attached
    if device not in attached:
        raise KitctlError("no keyboard '%s' attached; attached: %s" % (device, ', '.join(attached)), EXIT_NO_DEVICE)
    return [device]
