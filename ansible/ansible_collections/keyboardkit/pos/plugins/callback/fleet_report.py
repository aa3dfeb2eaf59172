# -*- coding: utf-8 -*-
# Writes, when a run ends, the fleet report: every terminal's keyboards with their outcome and
# reason, grouped by reason, as JSON and as an HTML page.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
name: fleet_report
type: aggregate
short_description: A report of every terminal's keyboards, their outcomes and reasons
description:
  - At the end of a run, writes C(fleet-report.json) and C(fleet-report.html) into I(report_dir);
    every terminal and keyboard the collection's tasks reported (with serial number and port when
    kitctl gives them), its outcome and the reason, the keyboards grouped by outcome and reason,
    with counts. A group's reason leaves out what differs from one terminal to the next (its
    name, address and ssh port, the keyboard's selector), so that one fault on many terminals is
    one group; each keyboard's row keeps its reason whole.
  - The outcomes are C(in sync), C(written), C(would write) (check mode), C(drifted) (keyboard_info
    with I(compare) found differences), C(failed), C(unreachable) (the terminal) and C(unknown)
    (a keyboard that could not be read, was only listed, or whose terminal was lost during a
    write). A keyboard gets the outcome of the last task that told one.
  - A terminal on which a task failed before any keyboard (none attached, kitctl missing, another
    module's task) has a row of its own, without keyboard.
  - Both files are replaced whole (written beside and renamed), so a reader never sees half a report.
version_added: "1.4.0"
author:
  - Keyboard Kit developers (!UNKNOWN)
requirements:
  - Enabled in C(callbacks_enabled) (or C(ANSIBLE_CALLBACKS_ENABLED=keyboardkit.pos.fleet_report)).
options:
  report_dir:
    description: The folder the report files are written into; made when missing.
    type: path
    default: .
    env:
      - name: KEYBOARDKIT_REPORT_DIR
    ini:
      - section: callback_fleet_report
        key: report_dir
'''

import datetime
import json
import os
import tempfile

from ansible import context
from ansible.plugins.callback import CallbackBase
from ansible_collections.keyboardkit.pos.plugins.plugin_utils.fleet_report import FleetReport
from ansible_collections.keyboardkit.pos.plugins.plugin_utils.report_page import page

FILES = ('fleet-report.json', 'fleet-report.html')


def full_action(task):
    # resolved_action is the module's full name also when the play says keyboard_config alone
    # (with collections:).
    return getattr(task, 'resolved_action', None) or task.action


def write_atomically(folder, name, text):
    handle, temporary = tempfile.mkstemp(dir=folder, prefix='.' + name + '.')
    try:
        with os.fdopen(handle, 'w', encoding='utf-8') as out:
            out.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, os.path.join(folder, name))
    except BaseException:
        os.unlink(temporary)
        raise


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = 'aggregate'
    CALLBACK_NAME = 'keyboardkit.pos.fleet_report'
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self, display=None):
        super(CallbackModule, self).__init__(display=display)
        self.report = FleetReport()

    def v2_playbook_on_start(self, playbook):
        self.report.playbooks.append(os.path.basename(playbook._file_name))
        self.report.check_mode = bool(context.CLIARGS.get('check'))

    def _terminal(self, result):
        name = result._host.get_name()
        address = result._host.vars.get('ansible_host')
        if isinstance(address, str):
            self.report.addresses[name] = address
        return name

    def _task_result(self, result, failed):
        # A task with a loop reports each item's result in results, each saying whether it failed;
        # Ansible takes failed out of a task's own result before the callbacks see it.
        items = result._result.get('results')
        if isinstance(items, list) and items and all(isinstance(item, dict) for item in items):
            results = [(item, bool(item.get('failed'))) for item in items]
        else:
            results = [(result._result, failed)]
        for item, item_failed in results:
            self.report.task_result(self._terminal(result), full_action(result._task), result._task.get_name(),
                                    item, item_failed)

    def v2_runner_on_ok(self, result):
        self._task_result(result, False)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._task_result(result, True)

    def v2_runner_on_unreachable(self, result):
        task = result._task
        self.report.unreachable(self._terminal(result), full_action(task), task.get_name(), result._result,
                                bool(task.check_mode))

    def v2_playbook_on_stats(self, stats):
        folder = self.get_option('report_dir')
        document = self.report.document(datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ'))
        try:
            if not os.path.isdir(folder):
                os.makedirs(folder)
            write_atomically(folder, FILES[0], json.dumps(document, indent=2) + '\n')
            write_atomically(folder, FILES[1], page(document))
        except (OSError, ValueError) as error:
            self._display.warning('fleet report not written to %s: %s' % (folder, error))
            return
        self._display.display('Fleet report: %s' % ', '.join(os.path.join(folder, name) for name in FILES))
