# -*- coding: utf-8 -*-
# The fleet report as one HTML page, with nothing to load: the counts of each outcome, the
# keyboards grouped by outcome and reason (those that need attention first and open), and a table
# of every terminal's keyboards.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from html import escape

# Groups of these outcomes start folded: nothing to do about them.
SETTLED = ('in sync', 'written')

STYLE = '''
body { font: 15px/1.4 system-ui, sans-serif; margin: 1.5em auto; max-width: 72em; padding: 0 1em; color: #1d1d1f; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
.meta { color: #555; margin-top: 0; }
.counts { display: flex; flex-wrap: wrap; gap: 0.6em; margin: 1em 0; padding: 0; list-style: none; }
.counts li { border-radius: 0.4em; padding: 0.5em 0.9em; min-width: 6em; }
.counts b { display: block; font-size: 1.6em; }
.o-failed { background: #fbd5d5; } .o-unreachable { background: #f6d0e8; } .o-unknown { background: #fde9b6; }
.o-drifted { background: #ffe2c2; } .o-would-write { background: #d7e6fb; } .o-written { background: #d3f0d8; }
.o-in-sync { background: #e6ece8; }
.outcome { border-radius: 0.3em; padding: 0 0.4em; white-space: nowrap; }
details { border: 1px solid #ccc; border-radius: 0.4em; margin: 0.5em 0; padding: 0.4em 0.8em; }
summary { cursor: pointer; }
.members { display: flex; flex-wrap: wrap; gap: 0.3em; margin: 0.5em 0 0.2em; padding: 0; list-style: none; }
.members li { background: #f2f2f2; border-radius: 0.3em; padding: 0 0.4em; font-size: 0.9em; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; padding: 0.25em 0.6em; border-bottom: 1px solid #ddd; vertical-align: top; }
th { position: sticky; top: 0; background: #fff; }
code { font-size: 0.92em; white-space: nowrap; }
'''


def css_name(outcome):
    return 'o-' + outcome.replace(' ', '-')


def outcome_tag(outcome):
    return '<span class="outcome %s">%s</span>' % (css_name(outcome), escape(outcome))


def keyboard_text(keyboard):
    return escape(keyboard) if keyboard is not None else '<em>(the terminal)</em>'


def counts(document):
    items = ''.join('<li class="%s"><b>%d</b>%s</li>' % (css_name(outcome), count, escape(outcome))
                    for outcome, count in document['counts']['outcomes'].items() if count)
    return '<ul class="counts">%s</ul>' % items


def group(entry):
    members = ''.join('<li>%s <code>%s</code></li>' % (escape(member['terminal']), keyboard_text(member['keyboard']))
                      for member in entry['keyboards'])
    if entry['reason']:
        reason = escape(entry['reason'])
    else:
        reason = '' if entry['outcome'] in SETTLED else '<em>no reason given</em>'
    opened = '' if entry['outcome'] in SETTLED else ' open'
    return ('<details%s><summary>%s <b>%d</b> %s</summary><ul class="members">%s</ul></details>'
            % (opened, outcome_tag(entry['outcome']), entry['count'], reason, members))


def cell(value):
    return '<td>%s</td>' % (escape(str(value)) if value is not None else '')


def table(rows):
    lines = ['<tr><td>%s</td><td><code>%s</code></td>%s%s<td>%s</td>%s</tr>'
             % (escape(row['terminal']), keyboard_text(row['keyboard']), cell(row['serial']), cell(row['port']),
                outcome_tag(row['outcome']), cell(row['reason'])) for row in rows]
    return ('<table><thead><tr><th>Terminal</th><th>Keyboard</th><th>Serial</th><th>Port</th><th>Outcome</th>'
            '<th>Reason</th></tr></thead><tbody>%s</tbody></table>' % ''.join(lines))


def page(document):
    keyboards = document['counts']['keyboards']
    meta = '%d terminals, %d keyboards; %s%s; written %s' % (
        document['counts']['terminals'], keyboards, ', '.join(document['playbooks']) or 'no playbook',
        ' in check mode' if document['check_mode'] else '', document['generated'])
    return ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Keyboard fleet report</title>'
            '<meta name="viewport" content="width=device-width, initial-scale=1"><style>%s</style></head>'
            '<body><h1>Keyboard fleet report</h1><p class="meta">%s</p>%s<h2>By reason</h2>%s'
            '<h2>Every keyboard</h2>%s</body></html>\n'
            % (STYLE, escape(meta), counts(document), ''.join(group(entry) for entry in document['reasons']),
               table(document['keyboards'])))
