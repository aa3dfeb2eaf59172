# -*- coding: utf-8 -*-
# The controller's side of keyboard_config. It sends content as the controller's bytes
# (base64), so that a byte that is not UTF-8 reaches the terminal as it was and never passes
# through Ansible's text handling there; and it tells a task whose connection was lost while the
# module ran for what it is: the keyboards may have been written, and only a new run of the
# whole play learns each one's outcome (the terminal's journal keeps it for that run).

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import base64

from ansible.errors import AnsibleConnectionFailure
from ansible.module_utils.common.text.converters import to_bytes, to_text
from ansible.module_utils.parsing.convert_bool import boolean
from ansible.plugins.action import ActionBase
from ansible_collections.keyboardkit.pos.plugins.plugin_utils.keyboard_backup import BackupError, BackupStore

try:
    from ansible.executor.task_executor import TaskTimeoutError
except ImportError:  # an ansible-core that has no task timeout
    TaskTimeoutError = None

MODULE = 'keyboardkit.pos.keyboard_config'

RERUN = ('its keyboards may have been written. Re-run the whole play (not only the retry file): the next run '
         'compares every keyboard again and reports any write whose outcome did not come back')


def lost_connection(result):
    """Whether the module's result is the connection's failure rather than the module's: no JSON
    came back and ssh ended with its own exit code, 255."""
    return not result.get('_ansible_parsed', True) and result.get('rc') == 255


class ActionModule(ActionBase):

    _connection_lost = False

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        args = dict(self._task.args)
        content = args.get('content')
        if isinstance(content, str):
            # The file lookup gives a byte that is not UTF-8 as a surrogate: encoded back, exactly.
            del args['content']
            args['content_base64'] = to_text(base64.b64encode(to_bytes(content, errors='surrogate_or_strict')))
        store = self._backup_store(args, task_vars)
        if store is not None and not self._play_context.check_mode:
            try:
                store.prepare()
            except BackupError as error:
                result.update(failed=True, changed=False, keyboards=[], backup_path=[], backup_error=str(error),
                              msg='%s; nothing written' % error)
                return result
        try:
            module_result = self._execute_module(module_name=MODULE, module_args=args, task_vars=task_vars)
        except AnsibleConnectionFailure as error:
            return self._lost(result, to_text(error))
        except BaseException as error:
            if TaskTimeoutError is None or not isinstance(error, TaskTimeoutError):
                raise
            # The module may still run on the terminal; ending the connection makes it stop
            # before its write, if it has not begun one.
            self._end_connection()
            self._connection_lost = True
            result.update(failed=True, outcome='unknown', keyboards=[],
                          msg='the task timed out after %d seconds while the module ran on the terminal; %s'
                              % (self._task.timeout, RERUN))
            return result
        if lost_connection(module_result):
            return self._lost(result, module_result.get('module_stderr') or module_result.get('msg', ''))
        result.update(module_result)
        if store is not None:
            self._store_backups(store, result)
        return result

    def _backup_store(self, args, task_vars):
        if not boolean(args.get('backup', False), strict=False):
            return None
        return BackupStore(args.get('backup_options'), self._loader.get_basedir(), task_vars['inventory_hostname'])

    @staticmethod
    def _store_backups(store, result):
        # The keyboards are written by now: a backup that cannot be saved fails the task, saying so.
        errors = store.store(result)
        if errors:
            result['backup_error'] = '; '.join(errors)
            written = ' (the keyboards were written)' if result.get('changed') else ''
            result['msg'] = '; '.join(filter(None, [result.get('msg'), result['backup_error'] + written]))
            result['failed'] = True

    def cleanup(self, force=False):
        # Reaching a terminal whose connection was lost to remove the task's temporary folder
        # would fail the same way (or wait for the connect timeout) and put its own error in place
        # of the result; the folder stays, as for any unreachable host.
        if not self._connection_lost:
            super(ActionModule, self).cleanup(force)

    def _lost(self, result, reason):
        self._connection_lost = True
        result.update(unreachable=True, outcome='unknown', keyboards=[],
                      msg='the connection to the terminal was lost while the task ran (%s); %s'
                          % (reason.strip().splitlines()[-1] if reason.strip() else 'no reason given', RERUN))
        return result

    def _end_connection(self):
        try:
            self._connection.reset()
        except Exception:  # the connection may be gone already; the message stands either way
            pass
