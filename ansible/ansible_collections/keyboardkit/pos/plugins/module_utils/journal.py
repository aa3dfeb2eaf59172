# -*- coding: utf-8 -*-
# The terminal's own record of keyboard_config's writes, so that no outcome is lost with the
# connection that should have carried it back: before a write, what is about to be written into
# which keyboards; after it, what came of each; once the result has left for the controller,
# that it was reported. A run finds there any write of an earlier run whose outcome never
# reached its controller, and says so.
#
# One small JSON file in the user's state folder ($XDG_STATE_HOME/keyboardkit, by default
# ~/.local/state/keyboardkit), replaced whole (written beside it, synced, then renamed), under a
# lock so that two tasks on the same terminal do not lose each other's entries.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import fcntl
import json
import os
import time

JOURNAL_NAME = 'ansible-writes.json'

# What an entry's state says when its outcome was never reported.
UNREPORTED = {
    # Begun, no outcome recorded: the module or kitctl was ended during the write.
    'writing': 'unknown',
    'written': 'written, not reported',
    'failed': 'failed, not reported',
    'not written': 'not written, not reported',
}


def state_folder():
    base = os.environ.get('XDG_STATE_HOME') or os.path.join(os.path.expanduser('~'), '.local', 'state')
    return os.path.join(base, 'keyboardkit')


def now():
    return time.strftime('%Y-%m-%dT%H:%M:%SZ', time.gmtime())


class Journal:
    """The writes of keyboard_config on this terminal, one entry per keyboard (its last write)."""

    def __init__(self, folder=None):
        self.folder = folder or state_folder()
        self.path = os.path.join(self.folder, JOURNAL_NAME)

    def entries(self):
        """Every keyboard's last write (selector -> entry); none when the journal is missing or
        unreadable (a damaged journal must not stop the keyboards being programmed)."""
        try:
            with open(self.path) as journal:
                return json.load(journal).get('keyboards', {})
        except (OSError, ValueError, AttributeError):
            return {}

    def unreported(self, selectors):
        """The keyboards among selectors whose last write's outcome never reached a controller:
        selector -> {'outcome', 'at', 'config_sha256', 'reason'}."""
        entries = self.entries()
        return dict((selector, summary(entries[selector])) for selector in selectors
                    if selector in entries and not entries[selector].get('reported', True))

    def begin(self, selectors, sha256):
        self._update(selectors, lambda entry: entry.update(state='writing', reported=False, config_sha256=sha256,
                                                           started=now(), ended=None, reason=None))

    def record(self, selector, state, reason=None):
        self._update([selector], lambda entry: entry.update(state=state, ended=now(), reason=reason))

    def not_written(self, selectors, sha256, reason):
        self._update(selectors, lambda entry: entry.update(state='not written', reported=False, config_sha256=sha256,
                                                           started=now(), ended=now(), reason=reason))

    def reported(self, selectors):
        """The outcomes of these keyboards have left for the controller."""
        self._update([s for s in selectors if s in self.entries()], lambda entry: entry.update(reported=True))

    def _update(self, selectors, change):
        if not selectors:
            return
        if not os.path.isdir(self.folder):
            os.makedirs(self.folder, 0o700)
        with open(self.path + '.lock', 'a') as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            entries = self.entries()
            for selector in selectors:
                change(entries.setdefault(selector, {}))
            self._replace({'schema': 1, 'keyboards': entries})

    def _replace(self, document):
        # A crash or power loss leaves the old journal or the new one, never half of one.
        temporary = '%s.%d.tmp' % (self.path, os.getpid())
        with open(temporary, 'w') as out:
            json.dump(document, out, indent=1, sort_keys=True)
            out.flush()
            os.fsync(out.fileno())
        os.rename(temporary, self.path)
        folder = os.open(self.folder, os.O_RDONLY)
        try:
            os.fsync(folder)
        finally:
            os.close(folder)


def summary(entry):
    state = entry.get('state')
    if not entry.get('reported', True):
        outcome = UNREPORTED.get(state, 'unknown')
    else:
        outcome = 'unknown' if state == 'writing' else state  # reported as unknown
    return {'outcome': outcome, 'at': entry.get('ended') or entry.get('started'),
            'config_sha256': entry.get('config_sha256'), 'reason': entry.get('reason')}
