#!/usr/bin/python
# -*- coding: utf-8 -*-
# Makes the keyboards of one terminal hold a configuration: compares each with kitctl diff and
# writes, through kitctl's verified write, only those that differ.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: keyboard_config
short_description: Make a terminal's point-of-sale keyboards hold a configuration
description:
  - Compares each chosen keyboard attached to the managed host with the configuration
    (C(kitctl --model MODEL diff FILE @SELECTOR --json), all keyboards at once) and writes only
    the keyboards that differ, all at once, through kitctl's verified write (the keyboard reads back what it stored
    and its checksum must match the image sent).
  - A keyboard that already holds the configuration is not written, so the task is idempotent;
    C(changed) is true only when a keyboard was written (in check mode, would be written).
  - In check mode nothing is written; the result says which keyboards would be written and what
    differs on each.
  - With C(--diff), each keyboard that differs shows its keys (layer by layer), card tracks and
    key properties before (the keyboard) and after (the configuration).
  - kitctl runs on the managed host, so the keyboards are those attached to that host, and the
    configuration file (I(config)) is a path on it.
  - A file that is no configuration at all (empty, an error page, a UTF-16 text; what
    C(kitctl check) calls not a configuration file) is refused before any keyboard is touched,
    unless I(force).
  - The terminal keeps a journal of the writes (C($XDG_STATE_HOME/keyboardkit/ansible-writes.json),
    by default under C(~/.local/state)); before a write what is written into which keyboards,
    after it what came of each, and whether the result reached the controller. A keyboard whose
    last write's outcome never reached a controller (the connection was lost) is reported by the
    next run, in its entry's C(previous), with a warning.
  - When the connection to its controller has closed before the write (sshd ended, the
    controller stopped), the module writes nothing; a connection lost while the task ran fails
    the host as unreachable, saying that its keyboards may have been written and that the
    whole play is to be run again.
version_added: "1.4.0"
author:
  - Keyboard Kit developers (!UNKNOWN)
extends_documentation_fragment:
  - keyboardkit.pos.kitctl
  - ansible.builtin.action_common_attributes
options:
  config:
    description:
      - Path on the managed host of the configuration file (C(.dat)) the keyboards must hold.
      - Exactly one of I(config), I(content) and I(content_base64) is given.
    type: path
  content:
    description:
      - The configuration text itself, as a configuration file holds it (for example from
        C(lookup('file', 'till.dat')) on the controller).
      - Exactly one of I(config), I(content) and I(content_base64) is given.
      - Sent to the terminal as the controller's bytes, so that a byte that is not UTF-8 (a file
        name in another encoding on the C(* @file) line) arrives as it was.
    type: str
  content_base64:
    description:
      - The configuration file's bytes, base64-encoded (for example
        C(lookup('file', 'till.dat') | b64encode)); what I(content) is sent as.
      - Exactly one of I(config), I(content) and I(content_base64) is given.
    type: str
  force:
    description:
      - Write also a file that C(kitctl check) calls not a configuration file (one that holds no
        record), which turns every key of the keyboard off.
    type: bool
    default: false
  device:
    description:
      - >-
        Which keyboard, a selector as C(kitctl devices) lists it (C(hid:/dev/hidraw3),
        C(emu:tallow-812)), or C(all) for every keyboard of the model attached.
      - When left out, the one keyboard of the model attached; the task fails when there are
        several, rather than guess.
    type: str
  read_back:
    description:
      - After the write, also read the whole configuration back and compare it (C(kitctl write
        --read-back)); this doubles the time of a write.
    type: bool
    default: false
  backup:
    description:
      - Before any keyboard is written, save the configuration each keyboard that will be
        written holds, on the controller (kitctl reads every one of them first, C(kitctl write
        --backup), and writes none when a backup cannot be read or saved whole).
      - By default into C(backup/) beside the playbook, one file for each keyboard,
        C(<inventory_hostname>_<keyboard>_<timestamp>.dat), where C(<keyboard>) is its identity
        as C(kitctl devices) gives it (C(serial-TILL-0001), C(usb-1-2), C(state-till-2); its
        selector for a keyboard that has none) and C(<timestamp>) the task's time in UTC
        (C(20270101-012233-123)).
      - A keyboard that already holds the configuration is not written and not backed up; in
        check mode nothing is backed up.
      - A backup folder that cannot be made or written on the controller fails the task before
        the terminal is reached, and nothing is written.
    type: bool
    default: false
  backup_options:
    description:
      - Where the backups go on the controller; only with I(backup).
    type: dict
    suboptions:
      dir_path:
        description:
          - The folder, made when missing; a relative path is taken from the playbook's folder.
          - By default C(backup/) beside the playbook.
        type: path
      filename:
        description:
          - The file's name in the folder, in place of C(<inventory_hostname>_<keyboard>_<timestamp>.dat).
          - When the task means several keyboards (I(device=all) with more than one attached),
            each file is this name with C(_<keyboard>) before its extension (C(before.dat) gives C(before_state-till-1.dat),
            C(before_state-till-2.dat)).
          - An existing file of that name is replaced.
        type: str
attributes:
  check_mode:
    support: full
    details: Nothing is written and nothing backed up; the result says which keyboards would be written and what differs.
  diff_mode:
    support: full
    details: Each keyboard that differs shows its keys, card tracks and key properties before and after.
  platform:
    platforms: posix
notes:
  - The user the task runs as must be allowed to open the keyboard (the udev rule of the
    keyboardkit package grants the user logged in at the terminal; a service account needs the
    same rule or a group).
'''

EXAMPLES = r'''
- name: The till's keyboard holds the shop's layout
  keyboardkit.pos.keyboard_config:
    model: tallow
    config: /etc/pos/keyboard.dat

- name: Every Brindle keyboard of the terminal holds the layout sent from the controller
  keyboardkit.pos.keyboard_config:
    model: brindle
    content: "{{ lookup('file', 'files/brindle-till.dat') }}"
    device: all
    read_back: true

- name: One of two keyboards, by its selector
  keyboardkit.pos.keyboard_config:
    model: sorrel
    config: /etc/pos/sorrel.dat
    device: hid:/dev/hidraw3

- name: Every keyboard written, its previous configuration kept on the controller first
  keyboardkit.pos.keyboard_config:
    model: brindle
    config: /etc/pos/brindle.dat
    device: all
    backup: true
    backup_options:
      dir_path: /srv/keyboards/before
  register: written

- name: Where each keyboard's backup went
  ansible.builtin.debug:
    msg: "{{ written.keyboards | selectattr('backup_path', 'defined') | map(attribute='backup_path') }}"
'''

RETURN = r'''
keyboards:
  description: Each keyboard the task meant, with its own outcome, in the order kitctl lists them.
  returned: always
  type: list
  elements: dict
  contains:
    selector:
      description: The keyboard's selector.
      type: str
      sample: emu:tallow-812
    outcome:
      description: >-
        C(unchanged) (it already held the configuration), C(written) (written and verified),
        C(would write) (check mode), C(failed), or C(unknown) (kitctl ended without telling what
        it wrote: the keyboard may have been written). A keyboard that stored the configuration
        and confirmed its checksum, whose read-back then failed, is C(failed) with C(changed) true.
      type: str
      sample: written
    changed:
      description: Whether this keyboard was written (in check mode, would be).
      type: bool
    previous:
      description: >-
        The last write of an earlier run whose outcome never reached a controller, as the
        terminal's journal has it; only for such a keyboard. C(outcome) is C(written, not
        reported), C(failed, not reported), C(not written, not reported) (the module stopped
        before the write, its controller gone) or C(unknown) (the write began and no outcome was
        recorded).
      type: dict
      returned: when the journal holds an unreported outcome for the keyboard
      sample: {"outcome": "written, not reported", "at": "2027-01-01T01:22:39Z",
               "config_sha256": "9f2c...", "reason": null}
    differences:
      description: What differs, before (the keyboard) and after (the configuration).
      type: list
      elements: dict
      sample: [{"place": "key 1, Layer 1", "before": "(none)", "after": "LShift + A"}]
    reason:
      description: Why it failed, in kitctl's words; only for a failed keyboard.
      type: str
      sample: "write failed: the keyboard could not store the image; its previous configuration is kept"
    rc:
      description: kitctl's exit code for the failed step; only for a failed keyboard.
      type: int
      sample: 1
    backup_path:
      description: The controller's file holding the configuration the keyboard held before it was written.
      type: str
      returned: with I(backup), for each keyboard written
      sample: /home/admin/play/backup/till1_serial-TILL-0001_20270101-012233-123.dat
backup_path:
  description: The backups saved on the controller, one for each keyboard written (none in check mode).
  returned: when I(backup) is true
  type: list
  elements: str
  sample: ["/home/admin/play/backup/till1_serial-TILL-0001_20270101-012233-123.dat"]
backup_error:
  description: >-
    Why no backup was made or stored: kitctl's reason (a keyboard that could not be read, a
    backup that could not be saved whole on the terminal: no keyboard written) or the
    controller's (its folder could not be made: nothing written; a file that could not be saved
    after the write).
  returned: when a backup could not be made or stored
  type: str
  sample: "the backup read failed: the keyboard could not read its stored configuration; nothing was written"
msg:
  description: On failure, each failed keyboard with its reason and kitctl's exit code.
  returned: failure
  type: str
rc:
  description: On failure, kitctl's exit code (of the first keyboard that failed).
  returned: failure
  type: int
'''

import base64
import hashlib
import json
import os
import signal
import sys

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_bytes
from ansible_collections.keyboardkit.pos.plugins.module_utils.backup import BACKUPS_KEY, Backup
from ansible_collections.keyboardkit.pos.plugins.module_utils.controller import controller_gone, result_taken
from ansible_collections.keyboardkit.pos.plugins.module_utils.journal import Journal
from ansible_collections.keyboardkit.pos.plugins.module_utils.kitctl import (
    EXIT_FAILED, EXIT_NO_DEVICE, EXIT_OK, EXIT_USAGE, MODELS, Kitctl, KitctlError, choose_keyboards, kitctl_reason)

# kitctl check's words for a file that holds no usable key record at all.
NOT_A_CONFIGURATION = ': not a configuration file: '
GONE = "the controller's connection had closed (sshd ended, or the controller was stopped)"


def config_file(module):
    """The configuration's path on this host: the one given, or the content put in a file."""
    data = None
    if module.params['content_base64'] is not None:
        # What the action plugin sends for content: the controller's bytes as they were, also
        # those that are not UTF-8, which never pass through Ansible's text handling here.
        try:
            data = base64.b64decode(module.params['content_base64'], validate=True)
        except (TypeError, ValueError) as error:
            module.fail_json(msg='content_base64 is not base64: %s' % error, rc=2)
    elif module.params['content'] is not None:
        # A byte that is not UTF-8 came as a surrogate and goes back as it was.
        data = to_bytes(module.params['content'], errors='surrogate_or_strict')
    if data is not None:
        path = os.path.join(module.tmpdir, 'keyboard.dat')
        with open(path, 'wb') as out:
            out.write(data)
        return path
    # Absolute, so that a name starting with @ is never taken for a keyboard by kitctl diff.
    path = os.path.abspath(module.params['config'])
    if not os.path.exists(path):
        # Said once here rather than by kitctl once per keyboard; kitctl judges any other file.
        module.fail_json(msg="cannot read config '%s': no such file on this host" % module.params['config'], rc=2)
    return path


def refuse_non_configuration(module, kitctl, path, source):
    """Fails, before any keyboard is touched, for a file that is no configuration at all (empty,
    an error page, a UTF-16 text): written, it would turn every key of every keyboard off."""
    rc, out, err = kitctl.run(['check', path])
    if rc == EXIT_USAGE:
        module.fail_json(msg=kitctl_reason(err, rc), rc=rc, keyboards=[])
    for line in out.splitlines():
        if NOT_A_CONFIGURATION in line:
            module.fail_json(msg='%s is not a configuration file (%s); nothing written. Set force: true to write it '
                                 'all the same' % (source, line.split(NOT_A_CONFIGURATION, 1)[1]),
                             rc=EXIT_USAGE, keyboards=[])


def file_sha256(path):
    with open(path, 'rb') as data:
        return hashlib.sha256(data.read()).hexdigest()


def compare(kitctl, path, selectors):
    """Each keyboard's entry with its differences, all compared at once (each read takes as long
    as a write); an entry is failed with kitctl's reason when its keyboard cannot be compared."""
    started = [(selector, kitctl.start(['diff', path, '@' + selector, '--json'])) for selector in selectors]
    return [compared_entry(selector, *kitctl.finish(process)) for selector, process in started]


def compared_entry(selector, rc, out, err):
    entry = {'selector': selector, 'changed': False, 'differences': []}
    if rc not in (EXIT_OK, EXIT_FAILED):
        entry.update(outcome='failed', reason=kitctl_reason(err, rc), rc=rc)
        return entry
    try:
        compared = json.loads(out)
    except ValueError:
        entry.update(outcome='failed', reason='kitctl diff printed no JSON', rc=rc)
        return entry
    # diff's A is the configuration, B the keyboard.
    entry['differences'] = [{'place': d['place'], 'before': d['b'], 'after': d['a']}
                            for d in compared.get('differences', [])]
    # A keyboard whose stored bytes differ while its configuration reads the same holds damage
    # that only writing repairs.
    same = not entry['differences'] and not compared.get('bytes_differ', False)
    entry['outcome'] = 'unchanged' if same else 'would write'
    return entry


def write(kitctl, journal, path, entries, read_back, backup=None):
    """Writes every keyboard that differs, at once, and records each outcome in its entry and in
    the journal; with a backup, kitctl first saves what each keyboard holds (or writes none)."""
    args = ['write', path, '--json'] + (backup.args() if backup else [])
    for entry in entries:
        args += ['--device', entry['selector']]
    if read_back:
        args.append('--read-back')
    try:
        rc, written = kitctl.run_json(args, answers=(EXIT_OK, EXIT_FAILED))
    except KitctlError as error:
        stopped_before = error.rc in (EXIT_USAGE, EXIT_NO_DEVICE) or (backup is not None and backup.refused(error))
        for entry in entries:
            if stopped_before:
                # kitctl refused before any transfer (none of them attached any more).
                entry.update(outcome='failed', reason=error.reason, rc=error.rc)
                journal.record(entry['selector'], 'not written', error.reason)
            else:
                entry.update(outcome='unknown', rc=error.rc,
                             reason='kitctl ended without telling what it wrote (%s): the keyboard may have been '
                                    'written' % error.reason)
        return
    outcomes = dict((k['selector'], k) for k in written.get('keyboards', []))
    for entry in entries:
        record_outcome(journal, entry, outcomes.get(entry['selector']))


def record_outcome(journal, entry, outcome):
    if outcome is None:
        entry.update(outcome='unknown', rc=EXIT_FAILED, reason='kitctl did not report this keyboard')
        return
    if outcome['verified']:
        entry.update(outcome='written', changed=True)
        journal.record(entry['selector'], 'written')
    elif outcome.get('stored'):
        # The keyboard confirmed the checksum of what it stored; only the read-back that followed
        # failed. It holds the configuration: changed, and failed for the read-back asked for.
        reason = 'written (the keyboard confirmed the stored checksum), but %s' % outcome['reason']
        entry.update(outcome='failed', changed=True, reason=reason, rc=EXIT_FAILED)
        journal.record(entry['selector'], 'written', reason)
    else:
        entry.update(outcome='failed', reason=outcome['reason'], rc=EXIT_FAILED)
        journal.record(entry['selector'], 'failed', outcome['reason'])


def diff_lines(differences, side):
    return ''.join('%s: %s\n' % (d['place'], d[side]) for d in differences)


def diff_result(entries, source):
    return [{'before_header': 'keyboard %s' % entry['selector'],
             'after_header': source,
             'before': diff_lines(entry['differences'], 'before'),
             'after': diff_lines(entry['differences'], 'after')}
            for entry in entries if entry['differences']]


def failure_message(failed, total):
    reasons = '; '.join('%s: %s (kitctl exit %d)' % (e['selector'], e['reason'], e['rc']) for e in failed)
    if total == 1:
        return reasons
    return '%d of %d keyboards failed: %s' % (len(failed), total, reasons)


def add_unreported(module, journal, entries):
    """Tells of every keyboard whose last write's outcome never reached a controller."""
    unreported = journal.unreported([entry['selector'] for entry in entries])
    for entry in entries:
        previous = unreported.get(entry['selector'])
        if previous is not None:
            entry['previous'] = previous
            module.warn("%s: the outcome of its last write (%s) was never reported: %s"
                        % (entry['selector'], previous['at'], previous['outcome']))


def report(module, journal, entries, result, msg=None, rc=None):
    """Prints the result and, once the controller's side has taken it, marks the outcomes in it
    as reported; a result that never left keeps them for the next run to tell."""
    try:
        if msg is not None:
            module.fail_json(msg=msg, rc=rc, **result)
        module.exit_json(**result)
    except SystemExit:
        try:
            sys.stdout.flush()
        except OSError:
            raise SystemExit(1)
        if result_taken():
            journal.reported([entry['selector'] for entry in entries])
        raise


def main():
    # Without pipelining the module runs on a terminal (ssh -tt) that hangs up when sshd ends:
    # the module and its kitctl carry on, so that a write under way ends and its outcome is
    # recorded, and no write begins once the controller is gone (controller_gone).
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    module = AnsibleModule(
        argument_spec=dict(
            model=dict(type='str', required=True, choices=MODELS),
            config=dict(type='path'),
            content=dict(type='str'),
            content_base64=dict(type='str'),
            device=dict(type='str'),
            read_back=dict(type='bool', default=False),
            backup=dict(type='bool', default=False),
            backup_options=dict(type='dict', options=dict(dir_path=dict(type='path'), filename=dict(type='str'))),
            force=dict(type='bool', default=False),
            kitctl=dict(type='str', default='kitctl'),
        ),
        mutually_exclusive=[('config', 'content', 'content_base64')],
        required_one_of=[('config', 'content', 'content_base64')],
        supports_check_mode=True,
    )
    kitctl = Kitctl(module, module.params['kitctl'], module.params['model'])
    path = config_file(module)
    source = module.params['config'] or 'configuration (content)'
    if not module.params['force']:
        refuse_non_configuration(module, kitctl, path, source)
    try:
        devices = kitctl.devices()
        chosen = choose_keyboards(devices, module.params['device'], module.params['model'])
    except KitctlError as error:
        module.fail_json(msg=error.reason, rc=error.rc, keyboards=[])

    journal = Journal()
    backup, backups = None, []
    entries = compare(kitctl, path, chosen)
    add_unreported(module, journal, entries)
    differing = [entry for entry in entries if entry['outcome'] == 'would write']
    if module.check_mode:
        for entry in differing:
            entry['changed'] = True
    elif differing:
        selectors = [entry['selector'] for entry in differing]
        sha256 = file_sha256(path)
        if controller_gone():
            # Nobody would hear of this write: it is not made, and the journal says why.
            journal.not_written(selectors, sha256, GONE)
            module.fail_json(msg='%s; nothing written' % GONE, rc=EXIT_FAILED, keyboards=entries)
        try:
            journal.begin(selectors, sha256)
        except OSError as error:
            module.fail_json(msg='cannot record the write in %s: %s; nothing written' % (journal.path, error),
                             rc=EXIT_FAILED, keyboards=entries)
        backup = Backup(module.tmpdir, devices, selectors) if module.params['backup'] else None
        write(kitctl, journal, path, differing, module.params['read_back'], backup)
        if backup:
            # Taken out of the result by the action plugin, which stores them on the controller.
            backups = backup.collect(differing)

    result = dict(changed=any(entry['changed'] for entry in entries), keyboards=entries)
    if module._diff:
        result['diff'] = diff_result(entries, source)
    if module.params['backup']:
        result[BACKUPS_KEY] = backups
        if backup and backup.error:
            result['backup_error'] = backup.error
    failed = [entry for entry in entries if entry['outcome'] in ('failed', 'unknown')]
    if failed:
        report(module, journal, entries, result, failure_message(failed, len(entries)), failed[0]['rc'])
    report(module, journal, entries, result)


if __name__ == '__main__':
    main()
