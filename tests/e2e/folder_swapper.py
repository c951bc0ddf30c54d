#!/usr/bin/env python3
"""Swaps a folder for a symbolic link to another folder and back, every 2 ms, until a stop file appears.

The way a program of the user, running without rights, races an elevated one: the user may rename the folders
of their own profile, so between the elevated program's check of its data folder and its writes, the folder's
name can lead somewhere else. Each swap is one atomic exchange of the two names (renameat2 with
RENAME_EXCHANGE), so the folder's name always leads somewhere: to the folder, or to the link.

    folder_swapper.py FOLDER TARGET STOPFILE
prints the number of swaps made once it stops, with the folder a folder again and the link gone.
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
    link = folder + ".swap"
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(target, link)
    swaps = 0
    try:
        while not os.path.exists(stop_file):
            exchange(folder, link)
            swaps += 1
            time.sleep(0.002)
            exchange(folder, link)
            time.sleep(0.002)
    finally:
        if os.path.islink(folder):
            exchange(folder, link)
        os.unlink(link)
        print(swaps, flush=True)


if __name__ == "__main__":
    main()
