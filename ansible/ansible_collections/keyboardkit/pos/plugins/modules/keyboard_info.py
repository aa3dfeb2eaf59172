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
  - Lists the keyboards of the model attached to the managed host, as C(kitctl devices --json)
    sees them, with selector, description and whether the user the task runs as may open it.
  - With I(read), also reads each keyboard the user may open and returns the summary of its
    stored configuration (C(kitctl show --json) of what was read).
  - Changes nothing; no keyboard attached is an empty list, not a failure.
  - Each keyboard that keyboard_config has written on this terminal carries C(last_write), from
    the terminal's journal; one whose outcome never reached a controller is also warned of.
version_added: "1.4.0"
author:
  - Keyboard Kit developers
extends_documentation_fragment:
  - keyboardkit.pos.kitctl
options:
  read:
    description:
      - Also read each keyboard's stored configuration (a few seconds per keyboard over USB).
      - A keyboard that cannot be read gets C(read_error) and a warning; the task does not fail.
    type: bool
    default: false
notes:
  - Supports check mode (it changes nothing either way).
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

- name: What every keyboard stores
  keyboardkit.pos.keyboard_info:
    model: tallow
    read: true
  register: stored
'''

RETURN = r'''
keyboards:
  description: The keyboards of the model attached, in the order kitctl lists them.
  returned: always
  type: list
  elements: dict
  contains:
    model:
      description: The model asked for.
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

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.keyboardkit.pos.plugins.module_utils.journal import Journal, summary
from ansible_collections.keyboardkit.pos.plugins.module_utils.kitctl import (
    MODELS, Kitctl, KitctlError, kitctl_reason)


def read_configuration(module, kitctl, selector):
    """The show --json summary of what the keyboard stores; KitctlError when it cannot be read."""
    path = os.path.join(module.tmpdir, 'read.dat')
    rc, out, err = kitctl.run(['read', path, '--device', selector])
    if rc != 0:
        raise KitctlError(kitctl_reason(err, rc), rc)
    return kitctl.run_json(['show', path, '--json'])[1]


def describe(module, kitctl, device, journal):
    entry = {'model': kitctl.model, 'selector': device['selector'], 'kind': device.get('kind'),
             'description': device['description'], 'may_open': device['mayOpen']}
    if device['selector'] in journal:
        entry['last_write'] = summary(journal[device['selector']])
        if not journal[device['selector']].get('reported', True):
            module.warn('%s: the outcome of its last write was never reported: %s'
                        % (device['selector'], entry['last_write']['outcome']))
    if not module.params['read']:
        return entry
    if not device['mayOpen']:
        entry['read_error'] = 'no permission to open the keyboard'
    else:
        try:
            entry['configuration'] = read_configuration(module, kitctl, device['selector'])
        except KitctlError as error:
            entry['read_error'] = '%s (kitctl exit %d)' % (error.reason, error.rc)
    if 'read_error' in entry:
        module.warn('%s: %s' % (device['selector'], entry['read_error']))
    return entry


def main():
    module = AnsibleModule(
        argument_spec=dict(
            model=dict(type='str', required=True, choices=MODELS),
            read=dict(type='bool', default=False),
            kitctl=dict(type='str', default='kitctl'),
        ),
        supports_check_mode=True,
    )
    kitctl = Kitctl(module, module.params['kitctl'], module.params['model'])
    try:
        devices = kitctl.devices()
    except KitctlError as error:
        module.fail_json(msg=error.reason, rc=error.rc)
    journal = Journal().entries()
    module.exit_json(changed=False, keyboards=[describe(module, kitctl, device, journal) for device in devices])


if __name__ == '__main__':
    main()
