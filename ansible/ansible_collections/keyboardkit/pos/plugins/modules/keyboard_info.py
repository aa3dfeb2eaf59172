#!/usr/bin/python
# -*- coding: utf-8 -*-
# Lists the keyboards of one model attached to a terminal, and on request what each one stores.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: keyboard_info
short_description: The point-of-sale keyboards attached to a terminal, and what they store
description:
  - Lists the keyboards attached to the managed host, as C(kitctl devices --json) sees them, with
    selector, description, serial number and USB port, and whether the user the task runs as may
    open it; those of one I(model), or without it those of every model.
  - With I(compare), tells for each keyboard whether it still holds a configuration file
    (C(in sync)), holds something else (C(differs), with what differs) or could not be read
    (C(could not be read), with kitctl's reason), without writing anything.
  - With I(read), also reads each keyboard the user may open and returns the summary of its
    stored configuration (C(kitctl show --json) of what was read).
  - Changes nothing; no keyboard attached is an empty list, not a failure.
  - Each keyboard that keyboard_config has written on this terminal carries C(last_write), from
    the terminal's journal; one whose outcome never reached a controller is also warned of.
version_added: "1.4.0"
author:
  - Keyboard Kit developers (!UNKNOWN)
extends_documentation_fragment:
  - keyboardkit.pos.kitctl
  - ansible.builtin.action_common_attributes
options:
  model:
    description:
      - The keyboard model; left out, the keyboards of every model are listed.
      - Required with I(compare), since a configuration file is of one model.
    type: str
    required: false
  compare:
    description:
      - Path on the managed host of a configuration file (C(.dat)) of I(model) to compare every
        keyboard with (C(kitctl diff FILE @SELECTOR --json), all keyboards at once); each keyboard
        gets C(drift).
      - A keyboard that cannot be read is C(could not be read), not a failure; the task fails only
        when the file itself cannot be used.
    type: path
  read:
    description:
      - Also read each keyboard's stored configuration (a few seconds per keyboard over USB).
      - A keyboard that cannot be read gets C(read_error) and a warning; the task does not fail.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
    details: It changes nothing either way.
  diff_mode:
    support: none
  platform:
    platforms: posix
'''

EXAMPLES = r'''
- name: Which Tallow keyboards this till has
  keyboardkit.pos.keyboard_info:
    model: tallow
  register: tills

- name: Warn about a keyboard the service account may not open
  ansible.builtin.debug:
    msg: "{{ item.selector }}: {{ item.description }}"
  loop: "{{ tills.keyboards | rejectattr('may_open') }}"

- name: Every keyboard of any model attached, with its serial number and port
  keyboardkit.pos.keyboard_info:
  register: inventory

- name: Which keyboards no longer hold the shop's layout (nothing is written)
  keyboardkit.pos.keyboard_info:
    model: tallow
    compare: /etc/pos/tallow.dat
  register: drift

- name: What every keyboard stores
  keyboardkit.pos.keyboard_info:
    model: tallow
    read: true
  register: stored
'''

RETURN = r'''
keyboards:
  description: >-
    The keyboards attached, in the order kitctl lists them (without I(model), model by model in
    the order of the I(model) choices).
  returned: always
  type: list
  elements: dict
  contains:
    model:
      description: The keyboard's model.
      type: str
      sample: tallow
    selector:
      description: The keyboard's selector, as the I(device) option of keyboard_config takes it.
      type: str
      sample: hid:/dev/hidraw3
    kind:
      description: C(usb) or C(emulated) (kitemu).
      type: str
    description:
      description: kitctl's description; for a keyboard the user may not open, how to fix that.
      type: str
    may_open:
      description: Whether the user the task runs as may open the keyboard.
      type: bool
    serial:
      description: The keyboard's serial number; null when kitctl does not know it.
      type: str
    port:
      description: The USB port the keyboard is plugged into; null when kitctl does not know it.
      type: str
    identity:
      description: >-
        kitctl's stable name of the keyboard (C(serial:...), else C(usb:PORT)); null when kitctl
        does not give one.
      type: str
    drift:
      description: >-
        With I(compare): C(in sync), C(differs) or C(could not be read).
      type: str
      returned: when compare is given
    differences:
      description: >-
        With I(compare), what differs, before (the keyboard) and after (the file); empty unless
        C(differs).
      type: list
      elements: dict
      returned: when compare is given
      sample: [{"place": "key 1, Layer 1", "before": "(none)", "after": "LShift + A"}]
    compare_error:
      description: With I(compare), why the keyboard could not be read, in kitctl's words.
      type: str
      returned: when the keyboard could not be read for the comparison
    configuration:
      description: >-
        With I(read): the summary of the stored configuration, as C(kitctl show --json) prints it
        (C(keys), C(cardTracks), C(keyProperties); see kitctl's documentation).
      type: dict
      returned: when read is true and the keyboard could be read
    read_error:
      description: With I(read), why the keyboard could not be read, in kitctl's words.
      type: str
      returned: when read is true and the read failed
    last_write:
      description: >-
        keyboard_config's last write of this keyboard, as the terminal's journal has it:
        C(outcome) (C(written), C(failed), C(not written); when it never reached a controller,
        C(written, not reported), C(failed, not reported), C(not written, not reported) or
        C(unknown)), C(at), C(config_sha256) and C(reason).
      type: dict
      returned: when keyboard_config has written the keyboard on this terminal
'''

import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.keyboardkit.pos.plugins.module_utils.journal import Journal, summary
from ansible_collections.keyboardkit.pos.plugins.module_utils.kitctl import (
    EXIT_FAILED, EXIT_OK, EXIT_USAGE, MODELS, Kitctl, KitctlError, kitctl_reason)


def read_configuration(module, kitctl, selector):
    """The show --json summary of what the keyboard stores; KitctlError when it cannot be read."""
    path = os.path.join(module.tmpdir, 'read.dat')
    rc, out, err = kitctl.run(['read', path, '--device', selector])
    if rc != 0:
        raise KitctlError(kitctl_reason(err, rc), rc)
    return kitctl.run_json(['show', path, '--json'])[1]


def describe(kitctl, device):
    # serial, port and identity come from newer kitctl versions: null where kitctl does not say.
    return {'model': kitctl.model, 'selector': device['selector'], 'kind': device.get('kind'),
            'description': device['description'], 'may_open': device['mayOpen'],
            'serial': device.get('serial'), 'port': device.get('port'), 'identity': device.get('identity')}


def add_last_writes(module, entries, journal):
    # keyboard_config's last write of each keyboard, from this terminal's journal; an outcome that
    # never reached a controller is warned of.
    for entry in entries:
        if entry['selector'] not in journal:
            continue
        entry['last_write'] = summary(journal[entry['selector']])
        if not journal[entry['selector']].get('reported', True):
            module.warn('%s: the outcome of its last write was never reported: %s'
                        % (entry['selector'], entry['last_write']['outcome']))


def add_configuration(module, kitctl, entry):
    if not entry['may_open']:
        entry['read_error'] = 'no permission to open the keyboard'
    else:
        try:
            entry['configuration'] = read_configuration(module, kitctl, entry['selector'])
        except KitctlError as error:
            entry['read_error'] = '%s (kitctl exit %d)' % (error.reason, error.rc)
    if 'read_error' in entry:
        module.warn('%s: %s' % (entry['selector'], entry['read_error']))


def compare(module, kitctl, path, entries):
    """Each entry's drift from the file, all keyboards compared at once (each is a full read)."""
    started = [(entry, kitctl.start(['diff', path, '@' + entry['selector'], '--json'])) for entry in entries]
    # Every comparison ends before any result is given, so that none goes on reading after the module.
    finished = [(entry, kitctl.finish(process)) for entry, process in started]
    refused = [(rc, err) for _entry, (rc, _out, err) in finished if rc == EXIT_USAGE]
    if refused:
        # The file, not the keyboard: every keyboard says the same.
        rc, err = refused[0]
        module.fail_json(msg="cannot compare with '%s': %s" % (module.params['compare'], kitctl_reason(err, rc)),
                         rc=rc, keyboards=entries)
    for entry, (rc, out, err) in finished:
        entry['differences'] = []
        try:
            compared = json.loads(out) if rc in (EXIT_OK, EXIT_FAILED) and out.strip() else None
        except ValueError:
            compared = None
        if compared is None:
            # diff printed no comparison: the keyboard could not be read (or is gone).
            entry.update(drift='could not be read', compare_error='%s (kitctl exit %d)' % (kitctl_reason(err, rc), rc))
            continue
        # diff's A is the file, B the keyboard.
        entry['differences'] = [{'place': d['place'], 'before': d['b'], 'after': d['a']}
                                for d in compared.get('differences', [])]
        entry['drift'] = 'differs' if entry['differences'] else 'in sync'


def list_keyboards(module, models):
    """Each model's kitctl and the keyboards it lists, every model asked at once."""
    kitctls = [Kitctl(module, module.params['kitctl'], model) for model in models]
    started = [(kitctl, kitctl.start(['devices', '--json'])) for kitctl in kitctls]
    listed = []
    for kitctl, process in started:
        try:
            devices = kitctl.listed_devices(*kitctl.finish(process))
        except KitctlError as error:
            module.fail_json(msg=error.reason, rc=error.rc)
        listed.extend((kitctl, describe(kitctl, device)) for device in devices)
    return listed


def main():
    module = AnsibleModule(
        argument_spec=dict(
            model=dict(type='str', choices=MODELS),
            compare=dict(type='path'),
            read=dict(type='bool', default=False),
            kitctl=dict(type='str', default='kitctl'),
        ),
        required_by={'compare': 'model'},
        supports_check_mode=True,
    )
    model = module.params['model']
    listed = list_keyboards(module, [model] if model else MODELS)
    entries = [entry for kitctl, entry in listed]
    if module.params['compare'] is not None:
        path = os.path.abspath(module.params['compare'])
        if not os.path.isfile(path):
            module.fail_json(msg="cannot read compare '%s': not a file on this host" % module.params['compare'],
                             rc=EXIT_USAGE)
        compare(module, Kitctl(module, module.params['kitctl'], model), path, entries)
    if module.params['read']:
        for kitctl, entry in listed:
            add_configuration(module, kitctl, entry)
    add_last_writes(module, entries, Journal().entries())
    module.exit_json(changed=False, keyboards=entries)


if __name__ == '__main__':
    main()
