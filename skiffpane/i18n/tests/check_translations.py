#!/usr/bin/env python3
"""Fails when a translation file misses a text of its sources or keeps a text they no longer have.

    check_translations.py LUPDATE SOURCES TS... -- LUPDATE_OPTIONS...

SOURCES is what lupdate takes for its sources: a file, or @ and a file that lists them.

Runs lupdate as `make translations` does, on a copy of each file in a temporary folder, and compares
the texts of each copy with those of the file. Names every text that differs, file by file.
"""

import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

GONE = {"obsolete", "vanished"}


def texts(ts_file):
    """The (context, source) of every message of the file: those still in use, and those marked gone."""
    live, gone = set(), set()
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else None
            (gone if kind in GONE else live).add((name, message.findtext("source")))
    return live, gone


def describe(key):
    context, source = key
    return '"%s" (%s)' % (source, context)


def main(argv):
    split = argv.index("--")
    lupdate, sources, *ts_files = argv[1:split]
    options = argv[split + 1:]
    faults = []
    with tempfile.TemporaryDirectory(prefix="skiffpane-ts-") as scratch:
        copies = [Path(scratch) / Path(ts).name for ts in ts_files]
        for ts, copy in zip(ts_files, copies):
            shutil.copyfile(ts, copy)
        run = subprocess.run([lupdate, *options, sources, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("lupdate failed:\n" + run.stdout + run.stderr, file=sys.stderr)
            return 1
        for ts, copy in zip(ts_files, copies):
            live, gone = texts(ts)
            wanted, _ = texts(copy)
            name = Path(ts).name
            faults += ["%s misses %s" % (name, describe(k)) for k in sorted(wanted - live)]
            faults += ["%s keeps obsolete %s" % (name, describe(k)) for k in sorted((live - wanted) | gone)]
    for fault in faults:
        print(fault)
    if faults:
        print("out of step with the sources: run `make translations`")
        return 1
    print("%d translation files in step with the sources" % len(ts_files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
