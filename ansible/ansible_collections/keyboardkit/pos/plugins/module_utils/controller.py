# -*- coding: utf-8 -*-
# Whether the module's controller is still there, told by the module's standard output: the
# result goes back through it (a pipe or socket to sshd, or to ansible-playbook itself on a local
# connection), with or without pipelining. When its reader has closed it (sshd killed, the
# session ended, the controller gone), nobody will hear the result, and a write started then
# would be an outcome nobody is told of.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import fcntl
import os
import select
import socket
import stat
import struct
import termios
import time

RESULT_FD = 1
# Bytes written into a socket that its reader has not yet taken (Linux's SIOCOUTQ).
SOCKET_UNREAD = getattr(termios, 'TIOCOUTQ', 0x5411)


def controller_gone(fd=RESULT_FD):
    """Whether the reader of fd has closed it. A file or a terminal never counts as gone."""
    try:
        poller = select.poll()
        poller.register(fd, 0)  # only the conditions poll always reports: error, hang-up
        events = poller.poll(0)
    except (OSError, ValueError):
        return False
    return any(mask & (select.POLLERR | select.POLLHUP | select.POLLNVAL) for _fd, mask in events)


def _unread(fd):
    """How many bytes written into fd its reader has not taken; None when it cannot be told."""
    mode = os.fstat(fd).st_mode
    if stat.S_ISFIFO(mode):
        request = termios.FIONREAD
    elif stat.S_ISSOCK(mode):
        request = SOCKET_UNREAD
    else:
        return None
    try:
        return struct.unpack('i', fcntl.ioctl(fd, request, b'\0\0\0\0'))[0]
    except OSError:
        return None


def _tcp_hex(address):
    """An address as the kernel's TCP tables write it (each 32-bit word in host order)."""
    try:
        packed = socket.inet_pton(socket.AF_INET, address)
        return ['%08X' % struct.unpack('=I', packed)[0],
                ''.join('%08X' % word for word in struct.unpack('=4I', b'\0' * 10 + b'\xff\xff' + packed))]
    except OSError:
        packed = socket.inet_pton(socket.AF_INET6, address)
        return [''.join('%08X' % word for word in struct.unpack('=4I', packed))]


def _ssh_connection():
    """sshd's SSH_CONNECTION of the session the module's result goes back through: its own, or,
    under become (sudo resets the environment), that of the nearest process above it that
    writes into the same output and has one."""
    if 'SSH_CONNECTION' in os.environ:
        return os.environ['SSH_CONNECTION']
    try:
        output = os.fstat(RESULT_FD)
    except OSError:
        return ''
    pid = os.getppid()
    for _level in range(8):
        try:
            theirs = os.stat('/proc/%d/fd/%d' % (pid, RESULT_FD))
            if (theirs.st_dev, theirs.st_ino) != (output.st_dev, output.st_ino):
                break
            with open('/proc/%d/environ' % pid, 'rb') as environ:
                for variable in environ.read().split(b'\0'):
                    if variable.startswith(b'SSH_CONNECTION='):
                        return variable.split(b'=', 1)[1].decode('ascii', 'replace')
            with open('/proc/%d/stat' % pid) as stat_file:
                pid = int(stat_file.read().rsplit(')', 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            break
        if pid <= 1:
            break
    return ''


def _ssh_unacknowledged():
    """How many bytes the terminal's end of the ssh connection this module came by has sent that
    the controller's side has not acknowledged; None without such a connection. sshd takes the
    result from the module at once; only the controller's acknowledgement says it arrived."""
    fields = _ssh_connection().split()
    if len(fields) != 4:
        return None
    client, client_port, server, server_port = fields
    try:
        wanted = set()
        for local in _tcp_hex(server):
            for remote in _tcp_hex(client):
                wanted.add(('%s:%04X' % (local, int(server_port)), '%s:%04X' % (remote, int(client_port))))
    except (OSError, ValueError):
        return None
    for table in ('/proc/net/tcp', '/proc/net/tcp6'):
        try:
            with open(table) as lines:
                for line in list(lines)[1:]:
                    columns = line.split()
                    if (columns[1], columns[2]) in wanted:
                        return int(columns[4].split(':')[0], 16)
        except (OSError, IndexError, ValueError):
            continue
    return None


def result_taken(fd=RESULT_FD, wait=5.0, settle=0.03):
    """Whether what the module wrote into fd has reached its controller, waiting up to wait
    seconds: its reader (sshd, or ansible-playbook itself) has taken it and, over ssh, the
    controller's side has acknowledged every byte of the connection. A reader that is stopped,
    or a connection cut off, keeps it unread or unacknowledged. Over ssh this must hold for
    settle seconds: sshd may have taken the result from the module and not yet sent it. Where
    nothing can be told (a file), the result counts as taken."""
    if not _ssh_connection():
        settle = 0
    deadline = time.monotonic() + wait
    clean_since = None
    while True:
        now = time.monotonic()
        if controller_gone(fd):
            return False
        if _unread(fd) or _ssh_unacknowledged():
            clean_since = None
        elif clean_since is None:
            clean_since = now
        if clean_since is not None and now - clean_since >= settle:
            return True
        if now > deadline:
            return False
        time.sleep(0.005)
