#!/usr/bin/env python3
"""ansible-test sanity on the keyboardkit.pos collection as the build puts it together (the
models filled in), run offline with the linters Debian installs.

ansible-test puts each sanity test in a virtual environment of its own and fills it with pip
from the package index; on a machine without the index that fails before any test runs. Here
each of those environments is a virtual environment that sees the system's packages (pylint,
pycodestyle, yamllint, voluptuous, PyYAML from Debian) and installs nothing; the tests
themselves are ansible-test's, unchanged.

ansible-test lists a collection's files with git when it lies in a git work tree, and the build
folder is one that git ignores: the collection is copied to a temporary folder outside it.

Usage: sanity_test.py COLLECTIONS [ansible-test sanity arguments]
(COLLECTIONS: the build's folder holding ansible_collections/)"""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile

# The tests that run offline; changelog needs antsibull-changelog, which Debian 12 does not have.
TESTS = ['validate-modules', 'pep8', 'pylint', 'yamllint', 'compile', 'import', 'ansible-doc',
         'action-plugin-docs', 'empty-init', 'future-import-boilerplate', 'metaclass-boilerplate',
         'line-endings', 'no-assert', 'no-basestring', 'no-dict-iteritems', 'no-dict-iterkeys',
         'no-dict-itervalues', 'no-get-exception', 'no-illegal-filenames', 'no-main-display',
         'no-smart-quotes', 'no-unicode-literals', 'replace-urlopen', 'runtime-metadata', 'shebang',
         'symlinks', 'use-argspec-type-path', 'use-compat-six']
PYTHON = '%d.%d' % sys.version_info[:2]


def offline_virtualenv(root):
    """create_sanity_virtualenv's stand-in: one environment per test, seeing the system's packages."""
    from ansible_test._internal.python_requirements import VirtualPythonConfig  # pylint: disable=import-error

    def create(args, python, name, coverage=False, minimize=False):  # noqa: ARG001 (ansible-test's signature)
        path = os.path.join(root, name)
        if not os.path.exists(path):
            # A module runs on the terminal with Python's standard library only: its import test
            # sees nothing else, so that a module importing another package fails it.
            seen = [] if name == 'import.module' else ['--system-site-packages']
            subprocess.run([python.path, '-m', 'venv', '--without-pip'] + seen + [path], check=True)
            # What ansible-test records of an environment it made: whether PyYAML has libyaml (Debian's has).
            with open(os.path.join(path, 'meta.yaml.json'), 'w') as meta:
                meta.write('true')
        return VirtualPythonConfig(version=python.version, path=os.path.join(path, 'bin', 'python'))

    return create


def run_under_ansible_test_python(command):
    """Starts this script again under the Python ansible-test's command runs with (its #! line),
    when this one cannot import ansible-test's library (another Python first on PATH)."""
    try:
        importlib.import_module('ansible_test')
        return
    except ImportError:
        pass
    with open(command) as script:
        interpreter = script.readline()[2:].strip().split()[0]
    if os.path.realpath(interpreter) == os.path.realpath(sys.executable):
        sys.exit('%s cannot import ansible_test, the library of %s' % (sys.executable, command))
    os.execv(interpreter, [interpreter] + sys.argv)


def main():
    if len(sys.argv) < 2:
        sys.exit('usage: sanity_test.py COLLECTIONS [ansible-test sanity arguments]')
    command = shutil.which('ansible-test')
    if command is None:
        sys.exit('ansible-test not found: install ansible-core (scripts/setup does)')
    run_under_ansible_test_python(command)
    source = os.path.join(os.path.abspath(sys.argv[1]), 'ansible_collections', 'keyboardkit', 'pos')
    work = tempfile.mkdtemp(prefix='kit-sanity-')
    try:
        collection = os.path.join(work, 'ansible_collections', 'keyboardkit', 'pos')
        shutil.copytree(source, collection, ignore=shutil.ignore_patterns('__pycache__', '*.pyc', 'tests/output'))
        os.chdir(collection)
        from ansible_test._internal import main as ansible_test  # pylint: disable=import-error
        sanity = importlib.import_module('ansible_test._internal.commands.sanity')
        importer = importlib.import_module('ansible_test._internal.commands.sanity.import')
        create = offline_virtualenv(os.path.join(work, 'venv'))
        sanity.create_sanity_virtualenv = create
        importer.create_sanity_virtualenv = create
        arguments = sys.argv[2:] or sum((['--test', test] for test in TESTS), [])
        # ansible-test ends with SystemExit: 0 clean, 1 a test failed.
        ansible_test(['ansible-test', 'sanity', '--python', PYTHON, '--color', 'no'] + arguments)
    finally:
        os.chdir('/')
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
