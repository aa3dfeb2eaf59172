# -*- coding: utf-8 -*-
# keyboard_config's backup on the terminal: kitctl write --backup saves each keyboard's previous
# configuration into a private temporary folder before it writes any of them (and writes none when
# a backup cannot be saved whole); the saved files go back to the controller in the module's
# result, base64 encoded, where the action plugin of the same name stores them and takes them out
# of the result.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import base64
import os
import re

# The result's key the action plugin takes the backups from; it never reaches a callback.
BACKUPS_KEY = '__keyboard_backups__'

_PLAIN = re.compile(r'[A-Za-z0-9._-]')


def file_name(identity):
    """A keyboard's identity (serial:TILL-0001) as kitctl names its backup in a folder
    (serial-TILL-0001): a lower-case kind's colon becomes a dash, any other byte but letters,
    digits, '.', '_' and '-' is %XX, so that the name is one file in one folder."""
    kind, colon, rest = identity.partition(':')
    name = ''
    if colon and kind and re.match(r'^[a-z]+$', kind):
        name, identity = kind + '-', rest
    for byte in bytearray(identity.encode('utf-8', 'surrogateescape')):
        char = chr(byte)
        name += char if byte < 128 and _PLAIN.match(char) else '%%%02X' % byte
    if name in ('', '.', '..'):
        name = '%2E' + name[1:]
    return name


class Backup:
    """The backups of the keyboards one kitctl write is given (by selector), saved in the module's
    private temporary folder, which Ansible removes when the module ends."""

    def __init__(self, tmpdir, devices, selectors):
        identities = dict((device['selector'], device.get('identity') or device['selector']) for device in devices)
        self.names = dict((selector, file_name(identities.get(selector, selector))) for selector in selectors)
        self.identities = dict((selector, identities.get(selector, selector)) for selector in selectors)
        self.folder = os.path.join(tmpdir, 'keyboard-backup')
        # kitctl saves one keyboard's backup as the file given, several into the folder given.
        self.several = len(selectors) > 1
        self.path = self.folder if self.several else os.path.join(tmpdir, 'keyboard-backup.dat')
        self.error = None

    def args(self):
        return ['--backup', self.path]

    def refused(self, error):
        """Whether kitctl stopped before writing any keyboard because a backup could not be read
        or saved whole (it says so: 'nothing was written'); the reason is kept for the result."""
        if error.reason.endswith('nothing was written'):
            self.error = error.reason
        return self.error is not None

    def saved(self, selector):
        return os.path.join(self.folder, self.names[selector] + '.dat') if self.several else self.path

    def collect(self, entries):
        """Each written keyboard's backup for the controller: the bytes kitctl saved, base64."""
        backups = []
        for entry in entries:
            if not entry.get('changed'):  # written (its read-back may have failed after the store)
                continue
            with open(self.saved(entry['selector']), 'rb') as saved:
                content = base64.b64encode(saved.read()).decode('ascii')
            backups.append({'selector': entry['selector'], 'identity': self.identities[entry['selector']],
                            'name': self.names[entry['selector']], 'content': content})
        return backups
