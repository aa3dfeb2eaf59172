#!/usr/bin/env python3
"""A kitctl for the outcome tests: runs the real kitctl and lets the test act at a step of the
module's work. Its plan is $XDG_RUNTIME_DIR/hook.json (each terminal has its own runtime
folder):

  real          the real kitctl
  pause         steps at which to wait: "before:COMMAND" or "after:COMMAND" (diff, write); the
                hook makes $XDG_RUNTIME_DIR/at-STEP and waits until the test removes it
  diff_against  a file that diff compares the configuration with instead of the keyboard, so
                that the keyboard's faults are left for the write's own transfers
"""

import json
import os
import subprocess
import sys
import time


def pause(runtime, step):
    marker = os.path.join(runtime, 'at-' + step.replace(':', '-'))
    with open(marker, 'w') as out:
        out.write(str(os.getpid()))
    deadline = time.monotonic() + 60
    while os.path.exists(marker) and time.monotonic() < deadline:
        time.sleep(0.02)


def main():
    runtime = os.environ['XDG_RUNTIME_DIR']
    with open(os.path.join(runtime, 'hook.json')) as plan_file:
        plan = json.load(plan_file)
    args = sys.argv[1:]
    command = args[2] if len(args) > 2 and args[0] == '--model' else ''
    if command == 'diff' and plan.get('diff_against'):
        args = [plan['diff_against'] if arg.startswith('@') else arg for arg in args]
    if 'before:' + command in plan.get('pause', []):
        pause(runtime, 'before:' + command)
    rc = subprocess.call([plan['real']] + args)
    if 'after:' + command in plan.get('pause', []):
        pause(runtime, 'after:' + command)
    sys.exit(rc)


if __name__ == '__main__':
    main()
