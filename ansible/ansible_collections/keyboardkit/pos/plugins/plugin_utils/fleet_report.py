# -*- coding: utf-8 -*-
# The fleet report's record: every terminal's keyboards with the outcome the last task of the
# collection gave each, and the report document made of them (rows, counts, groups by reason).
# The fleet_report callback feeds it the tasks' results; it uses the standard library only, so
# that it can be tested without a run of Ansible.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import re

# The outcomes, the ones that need someone's attention first.
OUTCOMES = ['failed', 'unreachable', 'unknown', 'drifted', 'would write', 'written', 'in sync']

# keyboard_config's outcomes and keyboard_info's drift, as the report names them.
CONFIG_OUTCOMES = {'unchanged': 'in sync', 'written': 'written', 'would write': 'would write', 'failed': 'failed'}
DRIFT_OUTCOMES = {'in sync': 'in sync', 'differs': 'drifted', 'could not be read': 'unknown'}

CONFIG_ACTION = 'keyboardkit.pos.keyboard_config'
INFO_ACTION = 'keyboardkit.pos.keyboard_info'

NOT_COMPARED = 'listed, not compared with a configuration'
# Ansible's messages can be long (a module's traceback): a reason is one line of at most this.
REASON_LENGTH = 300


def natural_key(text):
    """till2 before till10: runs of digits compare as numbers."""
    return [(0, int(part), '') if part.isdigit() else (1, 0, part) for part in re.split(r'(\d+)', text or '')]


def one_line(text):
    text = ' '.join(str(text).split())
    return text if len(text) <= REASON_LENGTH else text[:REASON_LENGTH - 3] + '...'


def general_reason(row, address):
    """The row's reason as its group names it: without what differs from one terminal or keyboard
    to the next (its name, address, ssh port, the keyboard's selector), so that the same fault
    on many terminals is one group."""
    reason = row['reason']
    if reason is None:
        return None
    for text, name in ((row['keyboard'], '<keyboard>'), (address, '<address>'), (row['terminal'], '<terminal>')):
        if text:
            reason = re.sub(r'(?<![\w.-])%s(?![\w.-])' % re.escape(text), name, reason)
    return re.sub(r'\bport \d+\b', 'port <port>', reason)


def config_reason(entry):
    if entry.get('reason'):
        rc = entry.get('rc')
        return one_line(entry['reason'] if rc is None else '%s (kitctl exit %s)' % (entry['reason'], rc))
    return None


class FleetReport:
    """The rows of one run: per terminal, its keyboards (by selector) and at most one row of its
    own for what happened to the terminal itself (unreachable, a task failed before any keyboard)."""

    def __init__(self):
        self.terminals = {}   # terminal -> {selector or None: row}
        self.addresses = {}   # terminal -> the address Ansible reaches it at, where the inventory gives one
        self.playbooks = []
        self.check_mode = False

    def _rows(self, terminal):
        return self.terminals.setdefault(terminal, {})

    def _keyboard(self, terminal, selector):
        rows = self._rows(terminal)
        if selector not in rows:
            rows[selector] = {'terminal': terminal, 'keyboard': selector, 'model': None, 'serial': None,
                              'port': None, 'identity': None, 'outcome': 'unknown', 'reason': NOT_COMPARED,
                              'task': None}
        return rows[selector]

    @staticmethod
    def _learn(row, entry):
        """What the entry tells of the keyboard itself; what an earlier task told stays when it says nothing."""
        for key in ('model', 'serial', 'port', 'identity'):
            if entry.get(key) is not None:
                row[key] = entry[key]

    def _terminal(self, terminal, outcome, reason, task):
        self._rows(terminal)[None] = {'terminal': terminal, 'keyboard': None, 'model': None, 'serial': None,
                                      'port': None, 'identity': None, 'outcome': outcome,
                                      'reason': one_line(reason), 'task': task}

    def task_result(self, terminal, action, task, result, failed):
        """A finished task's result on a terminal; action is the module's full name."""
        if action == CONFIG_ACTION:
            self._config_result(terminal, task, result)
        elif action == INFO_ACTION:
            self._info_result(terminal, task, result)
        if failed and not result.get('keyboards'):
            # Stopped before any keyboard: no keyboard attached, kitctl missing, a module failure,
            # or a task of another module that failed on this terminal.
            self._terminal(terminal, 'failed', result.get('msg') or 'the task failed without a message', task)

    def _config_result(self, terminal, task, result):
        for entry in result.get('keyboards') or []:
            row = self._keyboard(terminal, entry.get('selector'))
            self._learn(row, entry)
            outcome = CONFIG_OUTCOMES.get(entry.get('outcome'))
            if outcome is None:
                # An outcome this report does not know is reported as what it is: unknown.
                row.update(outcome='unknown', reason=config_reason(entry) or one_line(
                    "keyboard_config said '%s'" % entry.get('outcome')))
            else:
                row.update(outcome=outcome, reason=config_reason(entry) if outcome == 'failed' else None)
            row['task'] = task

    def _info_result(self, terminal, task, result):
        for entry in result.get('keyboards') or []:
            row = self._keyboard(terminal, entry.get('selector'))
            self._learn(row, entry)
            drift = entry.get('drift')
            if drift is None:
                continue  # only listed: the outcome an earlier task gave stays
            outcome = DRIFT_OUTCOMES.get(drift, 'unknown')
            if outcome == 'drifted':
                reason = 'differs from the configuration'
            elif outcome == 'unknown':
                reason = entry.get('compare_error') or "keyboard_info said '%s'" % drift
            else:
                reason = None
            row.update(outcome=outcome, reason=reason and one_line(reason), task=task)
            if outcome == 'drifted':
                row['differences'] = len(entry.get('differences') or [])

    def unreachable(self, terminal, action, task, result, check_mode):
        msg = result.get('msg') or 'unreachable'
        keyboards = [row for selector, row in self._rows(terminal).items() if selector is not None]
        if action == CONFIG_ACTION and not check_mode:
            # The module may have run on the terminal after the connection broke: what its
            # keyboards hold is not known.
            msg = '%s (during the write: its keyboards may have been written; run the whole play again)' % msg
            for row in keyboards:
                row.update(outcome='unknown', reason=one_line(msg), task=task)
        self._terminal(terminal, 'unreachable', msg, task)

    def rows(self):
        rows = []
        for terminal in sorted(self.terminals, key=natural_key):
            rows.extend(self.terminals[terminal].values())
        return rows

    def document(self, generated):
        rows = self.rows()
        outcomes = dict((outcome, 0) for outcome in OUTCOMES)
        groups = {}
        for row in rows:
            outcomes[row['outcome']] = outcomes.get(row['outcome'], 0) + 1
            reason = general_reason(row, self.addresses.get(row['terminal']))
            group = groups.setdefault((row['outcome'], reason), [])
            group.append({'terminal': row['terminal'], 'keyboard': row['keyboard']})
        order = dict((outcome, index) for index, outcome in enumerate(OUTCOMES))
        reasons = [{'outcome': outcome, 'reason': reason, 'count': len(members), 'keyboards': members}
                   for (outcome, reason), members in groups.items()]
        reasons.sort(key=lambda group: (order.get(group['outcome'], len(order)), -group['count'],
                                        group['reason'] or ''))
        return {
            'schema': 1,
            'generated': generated,
            'playbooks': self.playbooks,
            'check_mode': self.check_mode,
            'counts': {'terminals': len(self.terminals),
                       'keyboards': sum(1 for row in rows if row['keyboard'] is not None),
                       'outcomes': outcomes},
            'reasons': reasons,
            'keyboards': rows,
        }
