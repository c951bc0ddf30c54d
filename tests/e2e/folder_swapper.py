#!/usr/bin/env python3
"""Swaps a folder for a symbolic link to another folder and back until a stop file appears: the link stands
for LINK_MS milliseconds, then the folder for FOLDER_MS (2 and 2 unless given).

The way a program of the user, running without rights, races an elevated one: the user may rename the folders
of their own profile, so between the elevated program's check of its data folder and its writes, the folder's
name can lead somewhere else. Each swap is one atomic exchange of the two names (renameat2 with
RENAME_EXCHANGE), so the folder's name always leads somewhere: to the folder, or to the link.

    folder_swapper.py FOLDER TARGET STOPFILE [LINK_MS FOLDER_MS]
prints the number of swaps made once it stops, with the folder a folder again and the link gone. It also stops
when the script that started it has gone, or after five minutes, so that a test that fails never leaves it
swapping.
"""
import ctypes
import os
import sys
import time

AT_FDCWD = -100
RENAME_EXCHANGE = 2

libc = ctypes.CDLL(None, use_errno=True)


def exchange(a, b):
    if libc.renameat2(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) != 0:
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))


def main():
    folder, target, stop_file = sys.argv[1:4]
    link_seconds = float(sys.argv[4]) / 1000 if len(sys.argv) > 4 else 0.002
    folder_seconds = float(sys.argv[5]) / 1000 if len(sys.argv) > 5 else 0.002
    link = folder + ".swap"
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(target, link)
    swaps = 0
    parent = os.getppid()
    deadline = time.monotonic() + 300
    try:
        while not os.path.exists(stop_file) and os.getppid() == parent and time.monotonic() < deadline:
            exchange(folder, link)
            swaps += 1
            time.sleep(link_seconds)
            exchange(folder, link)
            time.sleep(folder_seconds)
    finally:
        if os.path.islink(folder):
            exchange(folder, link)
        os.unlink(link)
        print(swaps, flush=True)


if __name__ == "__main__":
    main()
