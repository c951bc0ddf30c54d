#!/usr/bin/env python3
"""Writes a zip archive whose bytes depend only on the files' names and contents.

    zip.py ARCHIVE.zip FOLDER

Every file under FOLDER goes in under its path relative to FOLDER, with '/' between folders: entries sorted
by that path, each with the same date (1980-01-01 00:00, the earliest a zip entry can hold), the same
attributes (a plain read-only-for-others file, 0644; 0755 for a .exe), made "on Unix", and no extra fields
(no owner, no access or change times). Folders get no entries of their own: an unpacker makes them from the
paths. Deflate at level 9 is deterministic for one zlib.
"""
import os
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def entries(folder):
    found = []
    for current, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            path = os.path.join(current, name)
            if os.path.islink(path) or not os.path.isfile(path):
                sys.exit(f"zip.py: {path} is not a plain file")
            found.append(os.path.relpath(path, folder).replace(os.sep, '/'))
    return sorted(found)


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: zip.py ARCHIVE.zip FOLDER')
    archive, folder = sys.argv[1], sys.argv[2]
    names = entries(folder)
    if not names:
        sys.exit(f"zip.py: nothing to pack in {folder}")
    with zipfile.ZipFile(archive, 'w') as out:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
            info.create_system = 3  # Unix, so the mode below is what an unpacker reads
            mode = 0o755 if name.lower().endswith('.exe') else 0o644
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), 'rb') as source:
                out.writestr(info, source.read(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


if __name__ == '__main__':
    main()
