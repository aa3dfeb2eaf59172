#!/usr/bin/env python3
"""The fleet report's record and page, fed task results as the fleet_report callback gets them,
for what a run on this machine's terminals does not show: a terminal lost during a write,
outcomes the report does not know, an order of tasks that must not lose an outcome, and text
that must not become markup. Needs neither Ansible nor keyboards."""

import html.parser
import importlib.util
import os
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UTILS = os.path.join(os.path.dirname(os.path.dirname(HERE)), 'ansible', 'ansible_collections', 'keyboardkit', 'pos',
                     'plugins', 'plugin_utils')


def load(name):
    spec = importlib.util.spec_from_file_location(name, os.path.join(UTILS, name + '.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


record = load('fleet_report')
report_page = load('report_page')
CONFIG = record.CONFIG_ACTION
INFO = record.INFO_ACTION


def listed(*selectors, **known):
    return {'keyboards': [dict({'selector': selector, 'model': 'brindle'}, **known) for selector in selectors]}


def written(*selectors):
    return {'keyboards': [{'selector': selector, 'outcome': 'written'} for selector in selectors]}


def outcomes(report):
    return [(row['terminal'], row['keyboard'], row['outcome'], row['reason']) for row in report.rows()]


class RecordTest(unittest.TestCase):

    def test_a_terminal_lost_during_a_write_leaves_its_keyboards_unknown(self):
        lost = {'msg': 'Failed to connect to the host via ssh: broken pipe'}
        # (check mode, what the report then says of the keyboard listed before)
        for check_mode, keyboard in ((False, 'unknown'), (True, 'unknown')):
            with self.subTest(check_mode=check_mode):
                report = record.FleetReport()
                report.task_result('till1', INFO, 'list', listed('emu:a'), False)
                report.unreachable('till1', CONFIG, 'write', lost, check_mode)
                rows = outcomes(report)
                self.assertEqual([row[2] for row in rows], [keyboard, 'unreachable'])
                if check_mode:
                    self.assertEqual(rows[0][3], record.NOT_COMPARED)
                    self.assertNotIn('may have been written', rows[1][3])
                else:
                    self.assertIn('may have been written', rows[0][3])
                    self.assertTrue(rows[1][3].startswith(lost['msg']))

    def test_outcomes_as_the_modules_give_them(self):
        cases = [
            ('config unchanged', CONFIG, {'outcome': 'unchanged'}, ('in sync', None)),
            ('config in check mode', CONFIG, {'outcome': 'would write'}, ('would write', None)),
            ('config failed', CONFIG, {'outcome': 'failed', 'reason': 'write failed: refused', 'rc': 1},
             ('failed', 'write failed: refused (kitctl exit 1)')),
            # An outcome the report does not know is never taken for a success.
            ('config, an outcome unknown here', CONFIG, {'outcome': 'written, not reported'},
             ('unknown', "keyboard_config said 'written, not reported'")),
            ('info differs', INFO, {'drift': 'differs', 'differences': [{}, {}]},
             ('drifted', 'differs from the configuration')),
            ('info could not read', INFO,
             {'drift': 'could not be read', 'compare_error': 'read failed (kitctl exit 4)'},
             ('unknown', 'read failed (kitctl exit 4)')),
        ]
        for name, action, entry, expected in cases:
            with self.subTest(name):
                report = record.FleetReport()
                report.task_result('till1', action, 'task', {'keyboards': [dict(entry, selector='emu:a')]}, False)
                self.assertEqual([row[2:] for row in outcomes(report)], [expected])

    def test_a_listing_after_a_write_keeps_the_outcome_and_adds_serial_and_port(self):
        report = record.FleetReport()
        report.task_result('till1', CONFIG, 'write', written('emu:a'), False)
        report.task_result('till1', INFO, 'list', listed('emu:a', serial='K123', port='1-2'), False)
        report.task_result('till1', INFO, 'list again', listed('emu:a'), False)  # an older kitctl: no serial
        (row,) = report.rows()
        self.assertEqual((row['outcome'], row['serial'], row['port'], row['task']), ('written', 'K123', '1-2', 'write'))

    def test_terminals_in_natural_order_and_groups_by_reason(self):
        report = record.FleetReport()
        for terminal in ('till10', 'till2', 'till1'):
            report.task_result(terminal, CONFIG, 'write', written('emu:a'), False)
        report.task_result('till9', CONFIG, 'write', {'keyboards': [], 'msg': 'no brindle keyboard attached'}, True)
        report.task_result('till3', 'ansible.builtin.copy', 'copy', {'msg': 'Destination not writable'}, True)
        document = report.document('2027-01-01T00:00:00Z')
        self.assertEqual([row['terminal'] for row in document['keyboards']],
                         ['till1', 'till2', 'till3', 'till9', 'till10'])
        self.assertEqual([(group['outcome'], group['count'], group['reason']) for group in document['reasons']],
                         [('failed', 1, 'Destination not writable'), ('failed', 1, 'no brindle keyboard attached'),
                          ('written', 3, None)])

    def test_one_fault_on_many_terminals_is_one_group(self):
        report = record.FleetReport()
        refused = 'Failed to connect to the host via ssh: ssh: connect to host %s port %d: Connection refused'
        for terminal, address, port in (('till1', '10.0.0.1', 2201), ('till10', '10.0.0.10', 22)):
            report.addresses[terminal] = address
            report.unreachable(terminal, INFO, 'list', {'msg': refused % (address, port)}, False)
        for terminal, selector in (('till2', 'emu:brindle-12'), ('till3', 'emu:brindle-123')):
            entry = {'selector': selector, 'outcome': 'failed', 'reason': '%s on %s refused' % (selector, terminal)}
            report.task_result(terminal, CONFIG, 'write', {'keyboards': [entry]}, True)
        document = report.document('now')
        self.assertEqual([(group['outcome'], group['count'], group['reason']) for group in document['reasons']],
                         [('failed', 2, '<keyboard> on <terminal> refused'),
                          ('unreachable', 2, refused.replace('%s', '<address>').replace('%d', '<port>'))])
        # Each row keeps its own reason whole.
        self.assertEqual([row['reason'] for row in document['keyboards']],
                         [refused % ('10.0.0.1', 2201), 'emu:brindle-12 on till2 refused',
                          'emu:brindle-123 on till3 refused', refused % ('10.0.0.10', 22)])

    def test_the_page_shows_text_as_text(self):
        report = record.FleetReport()
        entry = {'selector': 'emu:a', 'outcome': 'failed', 'reason': '</td><script>x</script>'}
        report.task_result('<marquee>till</marquee>', CONFIG, 'write', {'keyboards': [entry]}, True)
        text = []

        class Text(html.parser.HTMLParser):
            def handle_starttag(self, tag, attrs):
                if tag in ('script', 'marquee'):
                    raise AssertionError('<%s> from a task result became markup' % tag)

            def handle_data(self, data):
                text.append(data)

        Text().feed(report_page.page(report.document('now')))
        self.assertIn('</td><script>x</script>', ''.join(text).replace('\n', ''))


if __name__ == '__main__':
    unittest.main(verbosity=2)
