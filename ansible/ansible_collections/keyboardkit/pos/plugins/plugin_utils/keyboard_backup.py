# -*- coding: utf-8 -*-
# keyboard_config's backups stored on the controller: the folder made (and tried) before the
# module runs, so that a backup that could not be stored never follows a write; then each
# keyboard's previous configuration, as the module sent it, saved as a file of its own and named
# in the result, and the bytes taken out of the result so that no callback or log shows them.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import base64
import os
import tempfile
import time

from ansible_collections.keyboardkit.pos.plugins.module_utils.backup import BACKUPS_KEY


class BackupError(Exception):
    pass


def timestamp(now):
    """UTC, to the millisecond, as kitctl names the configurations it keeps: 20270101-012233-123."""
    return time.strftime('%Y%m%d-%H%M%S', time.gmtime(now)) + '-%03d' % (int(now * 1000) % 1000)


class BackupStore:
    """Where one task's backups go: backup_options' dir_path (relative to the playbook's folder)
    or backup/ beside the playbook; backup_options' filename, or
    <inventory_hostname>_<keyboard>_<timestamp>.dat."""

    def __init__(self, options, playbook_dir, host, now=None):
        options = options or {}
        self.folder = os.path.join(playbook_dir, os.path.expanduser(options.get('dir_path') or 'backup'))
        self.filename = options.get('filename')
        self.host = host
        self.stamp = timestamp(time.time() if now is None else now)

    def prepare(self):
        """Makes the folder and tries a file in it; BackupError when no backup could be stored."""
        folder = os.path.dirname(os.path.join(self.folder, self.filename or 'x'))
        try:
            if not os.path.isdir(folder):
                os.makedirs(folder)
            tempfile.TemporaryFile(dir=folder).close()
        except OSError as error:
            raise BackupError("cannot store backups in '%s': %s" % (folder, error.strerror or error))

    def path_of(self, backup, several):
        if not self.filename:
            return os.path.join(self.folder, '%s_%s_%s.dat' % (self.host, backup['name'], self.stamp))
        if not several:
            return os.path.join(self.folder, self.filename)
        # One file for each keyboard: the name given, with the keyboard's before the extension.
        stem, extension = os.path.splitext(self.filename)
        return os.path.join(self.folder, '%s_%s%s' % (stem, backup['name'], extension))

    def store(self, result):
        """Saves the backups the module's result carries and names them in it: each keyboard's
        backup_path and the list of them all. Each file appears whole or not at all; the reasons
        of those that could not be saved are returned."""
        backups = result.pop(BACKUPS_KEY, None) or []
        paths, errors = {}, []
        # By the keyboards the task means, not those written this time: the same task names a
        # keyboard's backup the same way every run.
        several = len(result.get('keyboards', [])) > 1
        for backup in backups:
            path = self.path_of(backup, several)
            try:
                save(path, base64.b64decode(backup['content']))
            except (OSError, ValueError) as error:
                errors.append("cannot store the backup of %s in '%s': %s"
                              % (backup['selector'], path, getattr(error, 'strerror', None) or error))
                continue
            paths[backup['selector']] = path
        for keyboard in result.get('keyboards', []):
            if keyboard.get('selector') in paths:
                keyboard['backup_path'] = paths[keyboard['selector']]
        result['backup_path'] = [paths[backup['selector']] for backup in backups if backup['selector'] in paths]
        return errors


def save(path, data):
    descriptor, partial = tempfile.mkstemp(dir=os.path.dirname(path), prefix='.backup-')
    try:
        with os.fdopen(descriptor, 'wb') as out:
            out.write(data)
        os.rename(partial, path)
    except BaseException:
        os.unlink(partial)
        raise
