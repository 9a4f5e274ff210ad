#!/usr/bin/env python3
"""Counts the opens of one file, by any process, through inotify: from the moment it prints
"ready" until it is sent SIGTERM, when it prints the count. Nothing is attached to the
programs that open the file, so their CPU time stays their own.

    bench/count_opens.py FILE
"""

import ctypes
import os
import signal
import struct
import sys

IN_OPEN = 0x20
EVENT = struct.Struct("iIII")


class Stop(Exception):
    pass


def stop(signum, frame):
    raise Stop


def count_events(data):
    count, offset = 0, 0
    while offset < len(data):
        _, mask, _, length = EVENT.unpack_from(data, offset)
        offset += EVENT.size + length
        count += bool(mask & IN_OPEN)
    return count


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: count_opens.py FILE")
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_CLOEXEC)
    if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
        sys.exit(f"count_opens.py: {sys.argv[1]}: {os.strerror(ctypes.get_errno())}")
    signal.signal(signal.SIGTERM, stop)
    count = 0
    print("ready", flush=True)
    try:
        while True:
            count += count_events(os.read(fd, 65536))
    except Stop:
        pass
    # What the kernel queued before the signal still counts.
    os.set_blocking(fd, False)
    try:
        while True:
            count += count_events(os.read(fd, 65536))
    except BlockingIOError:
        pass
    print(count, flush=True)


if __name__ == "__main__":
    main()
