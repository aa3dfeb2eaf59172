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
      - Exactly one of I(config) and I(content) is given.
    type: path
  content:
    description:
      - The configuration text itself, as a configuration file holds it (for example from
        C(lookup('file', 'till.dat')) on the controller).
      - Exactly one of I(config) and I(content) is given.
    type: str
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
attributes:
  check_mode:
    support: full
    details: Nothing is written; the result says which keyboards would be written and what differs.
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
        C(would write) (check mode) or C(failed).
      type: str
      sample: written
    changed:
      description: Whether this keyboard was written (in check mode, would be).
      type: bool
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
msg:
  description: On failure, each failed keyboard with its reason and kitctl's exit code.
  returned: failure
  type: str
rc:
  description: On failure, kitctl's exit code (of the first keyboard that failed).
  returned: failure
  type: int
'''

import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_bytes
from ansible_collections.keyboardkit.pos.plugins.module_utils.kitctl import (
    EXIT_FAILED, EXIT_OK, MODELS, Kitctl, KitctlError, choose_keyboards, kitctl_reason)


def config_file(module):
    """The configuration's path on this host: the one given, or the content put in a file."""
    if module.params['content'] is not None:
        path = os.path.join(module.tmpdir, 'keyboard.dat')
        # The bytes the controller read: a byte that is not UTF-8 came as a surrogate and goes back as it was.
        with open(path, 'wb') as out:
            out.write(to_bytes(module.params['content'], errors='surrogate_or_strict'))
        return path
    # Absolute, so that a name starting with @ is never taken for a keyboard by kitctl diff.
    path = os.path.abspath(module.params['config'])
    if not os.path.exists(path):
        # Said once here rather than by kitctl once per keyboard; kitctl judges any other file.
        module.fail_json(msg="cannot read config '%s': no such file on this host" % module.params['config'], rc=2)
    return path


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


def write(kitctl, path, entries, read_back):
    """Writes every keyboard that differs, at once, and records each outcome in its entry."""
    args = ['write', path, '--json']
    for entry in entries:
        args += ['--device', entry['selector']]
    if read_back:
        args.append('--read-back')
    try:
        rc, written = kitctl.run_json(args, answers=(EXIT_OK, EXIT_FAILED))
    except KitctlError as error:
        # Stopped before any keyboard was written (one came unplugged since the comparison).
        for entry in entries:
            entry.update(outcome='failed', reason=error.reason, rc=error.rc)
        return
    outcomes = dict((k['selector'], k) for k in written.get('keyboards', []))
    for entry in entries:
        outcome = outcomes.get(entry['selector'])
        if outcome is not None and outcome['verified']:
            entry.update(outcome='written', changed=True)
        else:
            reason = outcome['reason'] if outcome is not None else 'kitctl did not report this keyboard'
            entry.update(outcome='failed', reason=reason, rc=EXIT_FAILED)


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


def main():
    module = AnsibleModule(
        argument_spec=dict(
            model=dict(type='str', required=True, choices=MODELS),
            config=dict(type='path'),
            content=dict(type='str'),
            device=dict(type='str'),
            read_back=dict(type='bool', default=False),
            kitctl=dict(type='str', default='kitctl'),
        ),
        mutually_exclusive=[('config', 'content')],
        required_one_of=[('config', 'content')],
        supports_check_mode=True,
    )
    kitctl = Kitctl(module, module.params['kitctl'], module.params['model'])
    path = config_file(module)
    try:
        chosen = choose_keyboards(kitctl.devices(), module.params['device'], module.params['model'])
    except KitctlError as error:
        module.fail_json(msg=error.reason, rc=error.rc, keyboards=[])

    entries = compare(kitctl, path, chosen)
    differing = [entry for entry in entries if entry['outcome'] == 'would write']
    if module.check_mode:
        for entry in differing:
            entry['changed'] = True
    elif differing:
        write(kitctl, path, differing, module.params['read_back'])

    source = module.params['config'] or 'configuration (content)'
    result = dict(changed=any(entry['changed'] for entry in entries), keyboards=entries)
    if module._diff:
        result['diff'] = diff_result(entries, source)
    failed = [entry for entry in entries if entry['outcome'] == 'failed']
    if failed:
        module.fail_json(msg=failure_message(failed, len(entries)), rc=failed[0]['rc'], **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
